#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "base/utf8.h"
#include "base/windows_text.h"
#include "platform/native_platform.h"
#include "platform/win32/win32_window.h"

namespace platform {

// Functions of newer systems than Vista, looked up when the platform starts; null where
// the system lacks them.
struct Win32Platform::SystemFunctions {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
  using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(HANDLE);
  using GetThreadDpiAwarenessContextFunction = HANDLE(WINAPI*)();
  using GetAwarenessFromDpiAwarenessContextFunction = int(WINAPI*)(HANDLE);
  using SetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(int);
  using GetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(HANDLE, int*);
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  using SetProcessDPIAwareFunction = BOOL(WINAPI*)();
  using IsProcessDPIAwareFunction = BOOL(WINAPI*)();

  HMODULE shcore = nullptr;
  GetDpiForWindowFunction get_dpi_for_window = nullptr;
  GetDpiForSystemFunction get_dpi_for_system = nullptr;
  AdjustWindowRectExForDpiFunction adjust_window_rect_ex_for_dpi = nullptr;
  GetSystemMetricsForDpiFunction get_system_metrics_for_dpi = nullptr;
  SetProcessDpiAwarenessContextFunction set_process_dpi_awareness_context = nullptr;
  GetThreadDpiAwarenessContextFunction get_thread_dpi_awareness_context = nullptr;
  GetAwarenessFromDpiAwarenessContextFunction get_awareness_from_dpi_awareness_context = nullptr;
  SetProcessDpiAwarenessFunction set_process_dpi_awareness = nullptr;
  GetProcessDpiAwarenessFunction get_process_dpi_awareness = nullptr;
  GetDpiForMonitorFunction get_dpi_for_monitor = nullptr;
  SetProcessDPIAwareFunction set_process_dpi_aware = nullptr;
  IsProcessDPIAwareFunction is_process_dpi_aware = nullptr;

  SystemFunctions() {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    Load(user32, "GetDpiForWindow", get_dpi_for_window);
    Load(user32, "GetDpiForSystem", get_dpi_for_system);
    Load(user32, "AdjustWindowRectExForDpi", adjust_window_rect_ex_for_dpi);
    Load(user32, "GetSystemMetricsForDpi", get_system_metrics_for_dpi);
    Load(user32, "SetProcessDpiAwarenessContext", set_process_dpi_awareness_context);
    Load(user32, "GetThreadDpiAwarenessContext", get_thread_dpi_awareness_context);
    Load(user32, "GetAwarenessFromDpiAwarenessContext", get_awareness_from_dpi_awareness_context);
    Load(user32, "SetProcessDPIAware", set_process_dpi_aware);
    Load(user32, "IsProcessDPIAware", is_process_dpi_aware);
    // By its full path: before Windows 8.1 there is no such library in the system, and a
    // search would then find whatever lies next to the executable.
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length > 0 && length < MAX_PATH - 16) {
      std::wstring path(directory, length);
      path += L"\\shcore.dll";
      shcore = LoadLibraryW(path.c_str());
    }
    Load(shcore, "SetProcessDpiAwareness", set_process_dpi_awareness);
    Load(shcore, "GetProcessDpiAwareness", get_process_dpi_awareness);
    Load(shcore, "GetDpiForMonitor", get_dpi_for_monitor);
  }
  ~SystemFunctions() {
    if (shcore != nullptr) FreeLibrary(shcore);
  }
  SystemFunctions(const SystemFunctions&) = delete;
  SystemFunctions& operator=(const SystemFunctions&) = delete;

  template <typename Function>
  static void Load(HMODULE module, const char* name, Function& function) {
    if (module == nullptr) return;
    // Through the one function type that converts to every other without a warning.
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }
};

namespace {

// Posted to the helper window by the console's control handler.
constexpr UINT kConsoleQuitMessage = WM_APP + 1;

constexpr wchar_t kWindowClassName[] = L"DashboardWindow";
constexpr wchar_t kHelperClassName[] = L"DashboardPlatformHelper";

// The helper window of the platform that exists, for the console's control handler.
std::atomic<HWND> helper_for_console{nullptr};
bool instance_exists = false;

// Values of the SDK's DPI_AWARENESS enumeration and awareness contexts, written out so
// that the lookups above need nothing of the newer headers.
constexpr int kDpiAwarenessUnaware = 0;
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4));
constexpr int kProcessPerMonitorDpiAware = 2;
constexpr int kEffectiveDpi = 0;
constexpr int kDefaultPixelsPerInch = 96;

std::string SystemError(const std::string& what) {
  return what + ": " + base::SystemErrorText(GetLastError());
}

// The clipboard is one for the whole desktop, and another program may hold it open for a
// moment; a few tries ride that out.
bool OpenClipboardWithRetries(HWND owner) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(5);
  }
  return false;
}

}  // namespace

Win32Platform::Win32Platform() {
  assert(!instance_exists && "one platform at a time");
  instance_ = GetModuleHandleW(nullptr);
  functions_ = std::make_unique<SystemFunctions>();
  BecomeDensityAware();

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // Double clicks arrive as messages of their own; the window repaints itself from its
  // pixels, so there is no background to erase.
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = &Win32Window::WindowProc;
  window_class.hInstance = instance_;
  // The executable's own icon, where it carries one, until the application gives its own.
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
  window_class.hIconSm = static_cast<HICON>(
      LoadImageW(instance_, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
  window_class.lpszClassName = kWindowClassName;
  window_class_ = RegisterClassExW(&window_class);
  if (window_class_ == 0) throw EPlatformError(SystemError("Cannot register the window class"));

  WNDCLASSEXW helper_class{};
  helper_class.cbSize = sizeof(helper_class);
  helper_class.lpfnWndProc = &Win32Platform::HelperWindowProc;
  helper_class.hInstance = instance_;
  helper_class.lpszClassName = kHelperClassName;
  if (RegisterClassExW(&helper_class) == 0) {
    const std::string message = SystemError("Cannot register the window class");
    UnregisterClassW(kWindowClassName, instance_);
    throw EPlatformError(message);
  }
  helper_window_ = CreateWindowExW(0, kHelperClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance_, this);
  if (helper_window_ == nullptr) {
    const std::string message = SystemError("Cannot create a window");
    UnregisterClassW(kHelperClassName, instance_);
    UnregisterClassW(kWindowClassName, instance_);
    throw EPlatformError(message);
  }
  SetWindowLongPtrW(helper_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  helper_for_console.store(helper_window_);
  // Without a console there is nothing to handle; with one, the handler also stands in for
  // the default one, which would end the process at once without the application's end.
  console_handler_installed_ = SetConsoleCtrlHandler(&Win32Platform::ConsoleControlHandler, TRUE);
  instance_exists = true;
}

Win32Platform::~Win32Platform() {
  assert(windows_.empty() && "windows must be destroyed before their platform");
  if (console_handler_installed_) {
    SetConsoleCtrlHandler(&Win32Platform::ConsoleControlHandler, FALSE);
  }
  helper_for_console.store(nullptr);
  DestroyWindow(helper_window_);
  UnregisterClassW(kHelperClassName, instance_);
  UnregisterClassW(kWindowClassName, instance_);
  instance_exists = false;
}

void Win32Platform::BecomeDensityAware() {
  const SystemFunctions& f = *functions_;
  // A manifest, or whoever started us, may have chosen an awareness already; that choice
  // stands (the calls below would fail anyway).
  if (f.get_thread_dpi_awareness_context != nullptr &&
      f.get_awareness_from_dpi_awareness_context != nullptr &&
      f.get_awareness_from_dpi_awareness_context(f.get_thread_dpi_awareness_context()) !=
          kDpiAwarenessUnaware) {
    return;
  }
  if (f.set_process_dpi_awareness_context != nullptr &&
      f.set_process_dpi_awareness_context(kPerMonitorAwareV2)) {
    return;
  }
  if (f.get_process_dpi_awareness != nullptr && f.set_process_dpi_awareness != nullptr) {
    int awareness = 0;
    if (SUCCEEDED(f.get_process_dpi_awareness(nullptr, &awareness)) && awareness != 0) return;
    if (SUCCEEDED(f.set_process_dpi_awareness(kProcessPerMonitorDpiAware))) return;
  }
  // Vista and 7 know one density for the whole desktop.
  if (f.is_process_dpi_aware != nullptr && f.is_process_dpi_aware()) return;
  if (f.set_process_dpi_aware != nullptr) f.set_process_dpi_aware();
}

const wchar_t* Win32Platform::WindowClassName() { return kWindowClassName; }

std::unique_ptr<Window> Win32Platform::CreateWindow(const WindowOptions& options) {
  return std::make_unique<Win32Window>(*this, options);
}

WindowId Win32Platform::AddWindow(Win32Window* window) {
  windows_.push_back(window);
  return next_window_id_++;
}

void Win32Platform::RemoveWindow(WindowId id) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [id](const Win32Window* window) { return window->Id() == id; }),
                 windows_.end());
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [id](const Event& event) { return event.window == id; }),
               queue_.end());
}

Win32Window* Win32Platform::FindWindow(WindowId id) const {
  if (id == 0) return nullptr;
  for (Win32Window* window : windows_) {
    if (window->Id() == id) return window;
  }
  return nullptr;
}

void Win32Platform::Queue(Event event) { queue_.push_back(std::move(event)); }

void Win32Platform::QueueExposed(WindowId id) {
  for (const Event& event : queue_) {
    if (event.type == Event::Type::kExposed && event.window == id) return;
  }
  queue_.push_back(Event::Exposed(id));
}

void Win32Platform::QueueResized(WindowId id, int width, int height) {
  if (!queue_.empty() && queue_.back().type == Event::Type::kResized &&
      queue_.back().window == id) {
    queue_.back().width = width;
    queue_.back().height = height;
    return;
  }
  queue_.push_back(Event::Resized(id, width, height));
}

void Win32Platform::QueueSessionEnd() {
  if (session_ended_) return;
  session_ended_ = true;
  QueueQuit();
}

void Win32Platform::QueueQuit() {
  queue_.push_back(Event::Quit());
  if (failure_box_open_) {
    // The system's box ends its loop at the quit message, and posts it again for ours.
    failure_box_quit_ = true;
    PostQuitMessage(0);
  }
}

void Win32Platform::PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      queue_.push_back(Event::Quit());
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::optional<Event> Win32Platform::WaitEvent(int timeout_ms) {
  const std::uint64_t deadline =
      timeout_ms >= 0 ? GetTickCount64() + static_cast<std::uint64_t>(timeout_ms) : 0;
  for (;;) {
    if (queue_.empty()) PumpMessages();
    if (!queue_.empty()) {
      Event event = std::move(queue_.front());
      queue_.pop_front();
      return event;
    }
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      const std::uint64_t now = GetTickCount64();
      if (now >= deadline) return std::nullopt;
      wait = static_cast<DWORD>(std::min<std::uint64_t>(deadline - now, INFINITE - 1));
    }
    // Wakes for input that has arrived since the last look as well as for input that the
    // look above left in the queue (messages for other threads' windows, say).
    const DWORD result =
        MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result == WAIT_FAILED) throw EPlatformError(SystemError("Cannot wait for events"));
  }
}

std::uint64_t Win32Platform::NowMs() { return GetTickCount64(); }

void Win32Platform::Beep() { MessageBeep(MB_OK); }

void Win32Platform::SetClipboardText(const std::string& utf8) {
  // Text on the Windows clipboard ends its lines with CR LF, as SDL puts it there too.
  const std::u16string source = base::Utf8ToUtf16(utf8);
  std::u16string text;
  text.reserve(source.size() + 8);
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == u'\n' && (i == 0 || source[i - 1] != u'\r')) text.push_back(u'\r');
    text.push_back(source[i]);
  }
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw EPlatformError(SystemError("Cannot put the text on the clipboard"));
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    throw EPlatformError(SystemError("Cannot put the text on the clipboard"));
  }
  std::memcpy(target, text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboardWithRetries(helper_window_)) {
    GlobalFree(memory);
    throw EPlatformError(SystemError("Cannot put the text on the clipboard"));
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  const std::string message =
      placed ? std::string() : SystemError("Cannot put the text on the clipboard");
  CloseClipboard();
  if (!placed) {
    // Only memory that the clipboard has taken is the clipboard's to free.
    GlobalFree(memory);
    throw EPlatformError(message);
  }
}

std::string Win32Platform::GetClipboardText() {
  // A clipboard without text, or one that can't be read, gives nothing to paste.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return {};
  if (!OpenClipboardWithRetries(helper_window_)) return {};
  std::string result;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text ends at its terminator, but another program may have put it there
      // without one: the memory's size bounds it.
      const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      std::size_t length = 0;
      while (length < capacity && text[length] != L'\0') ++length;
      result = base::Utf8FromWide(std::wstring_view(text, length));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return result;
}

int Win32Platform::WindowPixelsPerInch(HWND window) const {
  const SystemFunctions& f = *functions_;
  if (window != nullptr && f.get_dpi_for_window != nullptr) {
    const UINT dpi = f.get_dpi_for_window(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  if (window != nullptr && f.get_dpi_for_monitor != nullptr) {
    UINT x = 0;
    UINT y = 0;
    if (SUCCEEDED(f.get_dpi_for_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                        kEffectiveDpi, &x, &y)) &&
        y > 0) {
      return static_cast<int>(y);
    }
  }
  return PrimaryPixelsPerInch();
}

int Win32Platform::PrimaryPixelsPerInch() const {
  const SystemFunctions& f = *functions_;
  if (f.get_dpi_for_monitor != nullptr) {
    UINT x = 0;
    UINT y = 0;
    if (SUCCEEDED(f.get_dpi_for_monitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                                        kEffectiveDpi, &x, &y)) &&
        y > 0) {
      return static_cast<int>(y);
    }
  }
  if (f.get_dpi_for_system != nullptr) {
    const UINT dpi = f.get_dpi_for_system();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kDefaultPixelsPerInch;
}

int Win32Platform::SystemMetricForDensity(int index, int pixels_per_inch) const {
  if (functions_->get_system_metrics_for_dpi != nullptr) {
    return functions_->get_system_metrics_for_dpi(index, static_cast<UINT>(pixels_per_inch));
  }
  return GetSystemMetrics(index);
}

void Win32Platform::AdjustForFrame(RECT& rect, DWORD style, DWORD ex_style,
                                   int pixels_per_inch) const {
  if (functions_->adjust_window_rect_ex_for_dpi != nullptr &&
      functions_->adjust_window_rect_ex_for_dpi(&rect, style, FALSE, ex_style,
                                                static_cast<UINT>(pixels_per_inch))) {
    return;
  }
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
}

int Win32Platform::PixelsPerInch(WindowId window) {
  if (window != 0) {
    if (const Win32Window* found = FindWindow(window)) return WindowPixelsPerInch(found->Handle());
  }
  return PrimaryPixelsPerInch();
}

std::optional<ScreenRect> Win32Platform::WorkArea(WindowId window) {
  HMONITOR monitor = nullptr;
  if (const Win32Window* found = FindWindow(window)) {
    monitor = MonitorFromWindow(found->Handle(), MONITOR_DEFAULTTONEAREST);
  } else {
    monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  }
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  const RECT& work = info.rcWork;
  if (work.right <= work.left || work.bottom <= work.top) return std::nullopt;
  return RectFromEdges(work.left, work.top, work.right, work.bottom);
}

std::string Win32Platform::ExecutablePath() {
  // Paths may be longer than MAX_PATH; the system cuts the name short, and says so by
  // filling the buffer, when it does not fit.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return base::Utf8FromWide(std::wstring_view(path.data(), length));
    if (path.size() >= 32768) return base::Utf8FromWide(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

void Win32Platform::ShowFatalMessage(const std::string& title, const std::string& text) {
  // Task-modal: no window of ours is trusted to own it, yet none may take input meanwhile.
  MessageBoxW(nullptr, base::WideFromUtf8(text).c_str(), base::WideFromUtf8(title).c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

bool Win32Platform::ShowFailureBox(WindowId owner, const std::string& title,
                                   const std::string& text) {
  const Win32Window* const owner_window = FindWindow(owner);
  const HWND owner_handle = owner_window != nullptr ? owner_window->Handle() : nullptr;
  const bool owner_enabled = owner_handle != nullptr && IsWindowEnabled(owner_handle);
  failure_box_open_ = true;
  failure_box_quit_ = false;
  const int answer = MessageBoxW(owner_handle, base::WideFromUtf8(text).c_str(),
                                 base::WideFromUtf8(title).c_str(), MB_OK | MB_ICONERROR);
  failure_box_open_ = false;
  // A box that a quit ended may leave its owner disabled (Wine's does).
  if (owner_enabled && !IsWindowEnabled(owner_handle)) EnableWindow(owner_handle, TRUE);
  // A box that a quit closed was shown all the same; only a box that the system could
  // not show at all leaves the report to the toolkit's own.
  return answer != 0 || failure_box_quit_;
}

bool Win32Platform::EndRequested(WindowId main_window) {
  // The window procedures turn what waits for us into events of the queue, where the
  // next wait takes them in order; looking at the queue then leaves every one of them.
  // A click on the close box or Alt+F4 only becomes a close request by being dispatched.
  // The application is at work meanwhile: tools may read its windows' trees, but changes
  // they ask for wait for its loop (see InWork).
  in_work_ = true;
  PumpMessages();
  in_work_ = false;
  return std::any_of(queue_.begin(), queue_.end(), [main_window](const Event& event) {
    return event.type == Event::Type::kQuit ||
           (event.type == Event::Type::kCloseRequested && event.window == main_window);
  });
}

void Win32Platform::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  // The pointer takes a new shape only when the window under it is asked for one; ask
  // now, as no message may come while the work goes on.
  for (Win32Window* window : windows_) window->RefreshCursor();
}

bool Win32Platform::HandleConsoleControl(DWORD control_type) {
  switch (control_type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return false;
  }
  const HWND helper = helper_for_console.load();
  if (helper == nullptr) return false;
  return PostMessageW(helper, kConsoleQuitMessage, 0, 0) != FALSE;
}

BOOL WINAPI Win32Platform::ConsoleControlHandler(DWORD control_type) {
  if (!HandleConsoleControl(control_type)) return FALSE;
  if (control_type == CTRL_CLOSE_EVENT || control_type == CTRL_LOGOFF_EVENT ||
      control_type == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process as soon as this handler returns from these. Staying
    // here gives the application's loop the time to end it itself, with its own exit code;
    // the system's time limit ends the wait if it does not.
    Sleep(INFINITE);
  }
  return TRUE;
}

LRESULT CALLBACK Win32Platform::HelperWindowProc(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  if (message == kConsoleQuitMessage) {
    auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->QueueQuit();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<Win32Platform>(); }

}  // namespace platform
