#include "platform/win32/win32_window.h"

#include <algorithm>
#include <cstring>

#include "base/windows_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/window_icon.h"

namespace platform {
namespace {

// Whether a window of this process has been shown yet: the first one shows itself the way
// the program's launcher asked.
bool first_window_shown = false;

std::string LastError(const std::string& what) {
  return what + " (system error " + std::to_string(GetLastError()) + ")";
}

// How the launcher asked the program's first window to be shown, as far as the
// application follows it: maximised, or minimised without taking the focus from the
// launcher. Anything else opens the window in its normal state.
int StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
    if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
  }
  return SW_SHOWNORMAL;
}

BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative: the rows run top to bottom, as ours do.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// An icon of the image's own size. The colour bitmap carries the alpha channel, which
// every system since XP draws by; the mask says the same for the rest.
HICON CreateIconFromImage(const IconImage& image) {
  const BITMAPINFO info = TopDownBitmapInfo(image.width, image.height);
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (color == nullptr || bits == nullptr) return nullptr;
  // 0xAARRGGBB in memory is B, G, R, A: the DIB's own order.
  std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
  // Mask rows are padded to 16 bits; a set bit is a transparent pixel.
  const int mask_stride = ((image.width + 15) / 16) * 2;
  std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>(mask_stride) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if ((pixel >> 24) == 0) {
        mask_bits[static_cast<std::size_t>(y) * mask_stride + x / 8] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, mask_bits.data());
  HICON icon = nullptr;
  if (mask != nullptr) {
    ICONINFO icon_info{};
    icon_info.fIcon = TRUE;
    icon_info.hbmMask = mask;
    icon_info.hbmColor = color;
    icon = CreateIconIndirect(&icon_info);
    DeleteObject(mask);
  }
  DeleteObject(color);
  return icon;
}

}  // namespace

Win32Window::Win32Window(Win32Platform& platform, const WindowOptions& options)
    : platform_(platform), accessibility_([&platform] { return platform.InWork(); }) {
  if (options.owner.has_value()) {
    if (const Win32Window* owner = platform_.FindWindow(*options.owner)) owner_ = owner->Handle();
  }
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int pixels_per_inch = 0;
  if (owner_ != nullptr) {
    // An owned window stays above its owner and has no taskbar button of its own; it is
    // placed over its owner below, so the system's default place is of no use.
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (options.resizable) {
      style |= WS_THICKFRAME;
    } else {
      ex_style |= WS_EX_DLGMODALFRAME;
    }
    x = 0;
    y = 0;
    pixels_per_inch = platform_.WindowPixelsPerInch(owner_);
  } else {
    style = options.resizable ? WS_OVERLAPPEDWINDOW
                              : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    pixels_per_inch = platform_.PixelsPerInch(0);
  }
  RECT outer{0, 0, std::max(options.width, 1), std::max(options.height, 1)};
  platform_.AdjustForFrame(outer, style, ex_style, pixels_per_inch);

  id_ = platform_.AddWindow(this);
  creating_ = true;
  window_ = CreateWindowExW(ex_style, Win32Platform::WindowClassName(),
                            base::WideFromUtf8(options.title).c_str(), style, x, y,
                            outer.right - outer.left, outer.bottom - outer.top, owner_, nullptr,
                            platform_.Instance(), this);
  if (window_ == nullptr) {
    const std::string message = LastError("Cannot create a window");
    platform_.RemoveWindow(id_);
    throw EPlatformError(message);
  }
  accessibility_.SetWindow(window_);
  RECT client{};
  GetClientRect(window_, &client);
  client_width_ = client.right;
  client_height_ = client.bottom;
  // The system may have placed the window on a monitor of another density than the one
  // its frame was reckoned for; the inner area is what was asked for all the same.
  if (client_width_ != options.width || client_height_ != options.height) {
    SetClientSize(options.width, options.height);
  }
  if (owner_ != nullptr) CentreOnOwner();
  creating_ = false;
}

Win32Window::~Win32Window() {
  // Owned windows of ours may already be gone with their owner.
  if (window_ != nullptr) DestroyWindow(window_);
  // After the window: what its end made the system say about it goes with it.
  platform_.RemoveWindow(id_);
  FreePixels();
  FreeIcons();
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    // What tools still hold of the tree answers that it is gone.
    self->accessibility_.SetWindow(nullptr);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->HandleMessage(message, wparam, lparam);
}

std::uint8_t Win32Window::CurrentModifiers() const {
  return ModifiersFromKeys(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                           GetKeyState(VK_MENU) < 0);
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Each family answers the messages it knows; the others take the default handling.
  using Family = std::optional<LRESULT> (Win32Window::*)(UINT, WPARAM, LPARAM);
  for (const Family family :
       {&Win32Window::OnLifeMessage, &Win32Window::OnPaintMessage, &Win32Window::OnFocusMessage,
        &Win32Window::OnKeyboardMessage, &Win32Window::OnPointerMessage,
        &Win32Window::OnAccessibilityMessage}) {
    if (const std::optional<LRESULT> result = (this->*family)(message, wparam, lparam)) {
      return *result;
    }
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

std::optional<LRESULT> Win32Window::OnLifeMessage(UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  switch (message) {
    case WM_CLOSE:
      // The close box, Alt+F4, the system menu and the taskbar all end here; whether the
      // window goes is the application's to decide.
      platform_.Queue(Event::CloseRequested(id_));
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != FALSE) platform_.QueueSessionEnd();
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Win32Window::OnPaintMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      HandlePaint();
      return 0;
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) return 0;
      if (LOWORD(lparam) != client_width_ || HIWORD(lparam) != client_height_) {
        client_width_ = LOWORD(lparam);
        client_height_ = HIWORD(lparam);
        if (!creating_) platform_.QueueResized(id_, client_width_, client_height_);
      }
      return 0;
    case WM_DPICHANGED: {
      // The application scales itself and then takes the suggested bounds by SetBounds;
      // taking them here as well would resize the window twice, once with stale content.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      std::optional<ScreenRect> bounds;
      if (suggested != nullptr) {
        bounds =
            RectFromEdges(suggested->left, suggested->top, suggested->right, suggested->bottom);
      }
      platform_.Queue(Event::DensityChanged(id_, bounds));
      if (!icon_images_.empty()) {
        // No failure may leave a window procedure; the icons of the old density serve.
        try {
          MakeIcons();
        } catch (const EPlatformError&) {
        }
      }
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Win32Window::OnFocusMessage(UINT message, WPARAM /*wparam*/,
                                                   LPARAM /*lparam*/) {
  switch (message) {
    case WM_SETFOCUS:
      platform_.Queue(Event::FocusGained(id_));
      return 0;
    case WM_KILLFOCUS:
      characters_ = CharacterJoiner();
      wheel_.Reset();
      platform_.Queue(Event::FocusLost(id_));
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Win32Window::OnKeyboardMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const Key key = TranslateVirtualKey(static_cast<std::uint32_t>(wparam));
      if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        platform_.Queue(Event::KeyDown(id_, key, CurrentModifiers(), IsKeyRepeat(lparam)));
      } else {
        platform_.Queue(Event::KeyUp(id_, key, CurrentModifiers()));
      }
      // The system's keys (Alt+F4 closing, Alt+Space opening the system menu) come from
      // the default handling of these; what would enter a menu mode is refused below.
      if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) {
        return DefWindowProcW(window_, message, wparam, lparam);
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt or F10 alone, or Alt with a letter, would look for a menu bar that we don't
      // have: the keyboard would be taken from the window until the next key, and a letter
      // would beep. Alt+Space opens the system menu as in any window.
      if ((wparam & 0xFFF0) == SC_KEYMENU && lparam != ' ') return 0;
      return DefWindowProcW(window_, message, wparam, lparam);
    case WM_CHAR:
      if (std::optional<std::string> text = TypedControlText(
              static_cast<char16_t>(wparam), static_cast<std::uint32_t>(lparam >> 16) & 0xFF)) {
        platform_.Queue(Event::TextInput(id_, std::move(*text)));
      } else if (std::optional<std::string> text = characters_.Add(static_cast<char16_t>(wparam))) {
        platform_.Queue(Event::TextInput(id_, std::move(*text)));
      }
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Win32Window::OnPointerMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      HandlePointerMove(lparam);
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      // While a button holds the mouse the pointer still belongs to this window; the leave
      // is told when the button is released outside it.
      if (GetCapture() == window_) return 0;
      if (pointer_inside_) {
        pointer_inside_ = false;
        platform_.Queue(Event::MouseLeave(id_));
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
      HandleButton(message, wparam, lparam);
      return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP:
      HandleButton(message, wparam, lparam);
      return TRUE;
    case WM_CAPTURECHANGED:
      EndOfCapture();
      return 0;
    case WM_MOUSEWHEEL: {
      const int notches = wheel_.Add(static_cast<short>(HIWORD(wparam)));
      if (notches == 0) return 0;
      // The wheel's position comes in desktop coordinates.
      POINT point{PointerX(lparam), PointerY(lparam)};
      ScreenToClient(window_, &point);
      platform_.Queue(Event::Wheel(id_, notches, point.x, point.y, CurrentModifiers()));
      return 0;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == window_) {
        if (platform_.Busy()) {
          ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
          return TRUE;
        }
        if (LOWORD(lparam) == HTCLIENT) {
          ::SetCursor(LoadCursorW(nullptr, cursor_ == Cursor::kIBeam ? IDC_IBEAM : IDC_ARROW));
          return TRUE;
        }
      }
      return DefWindowProcW(window_, message, wparam, lparam);
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Win32Window::OnAccessibilityMessage(UINT message, WPARAM wparam,
                                                           LPARAM lparam) {
  switch (message) {
    case WM_GETOBJECT:
      if (std::optional<LRESULT> answer = accessibility_.AnswerGetObject(wparam, lparam)) {
        return answer;
      }
      return DefWindowProcW(window_, message, wparam, lparam);
    case kAccessibleActionMessage:
      // An object that has left the tree since the tool asked is not acted on.
      if (AccessibleObject* object =
              accessibility_.ObjectForId(static_cast<std::uintptr_t>(wparam))) {
        platform_.Queue(Event::AccessibleAction(id_, object, static_cast<int>(lparam)));
      }
      return 0;
    default:
      return std::nullopt;
  }
}

void Win32Window::HandleButton(UINT message, WPARAM wparam, LPARAM lparam) {
  const std::optional<ButtonMessage> button = ClassifyButtonMessage(message);
  if (!button.has_value()) return;
  // The release of a double click's second press counts two as well, as SDL reports it.
  if (button->down) last_clicks_ = button->clicks;
  const int x = PointerX(lparam);
  const int y = PointerY(lparam);
  platform_.Queue(
      button->down ? Event::MouseDown(id_, button->button, x, y, last_clicks_, CurrentModifiers())
                   : Event::MouseUp(id_, button->button, x, y, last_clicks_, CurrentModifiers()));
  if (button->down) {
    // Moves and the release outside the window still come to it while a button is held.
    if (GetCapture() != window_) SetCapture(window_);
  } else if (!AnyButtonHeld(wparam) && GetCapture() == window_) {
    ReleaseCapture();
  }
}

void Win32Window::HandlePointerMove(LPARAM lparam) {
  const int x = PointerX(lparam);
  const int y = PointerY(lparam);
  // The system repeats the last position when a window appears or the pointer's shape
  // changes; SDL reports a move only when there is one.
  if (move_seen_ && x == last_move_x_ && y == last_move_y_) return;
  move_seen_ = true;
  last_move_x_ = x;
  last_move_y_ = y;
  if (x >= 0 && y >= 0 && x < client_width_ && y < client_height_) pointer_inside_ = true;
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_;
    tracking_leave_ = TrackMouseEvent(&track) != FALSE;
  }
  platform_.Queue(Event::MouseMove(id_, x, y, CurrentModifiers()));
}

void Win32Window::EndOfCapture() {
  if (!pointer_inside_ || window_ == nullptr) return;
  POINT point{};
  if (!GetCursorPos(&point)) return;
  bool inside = WindowFromPoint(point) == window_;
  if (inside) {
    ScreenToClient(window_, &point);
    inside = point.x >= 0 && point.y >= 0 && point.x < client_width_ && point.y < client_height_;
  }
  if (inside) return;
  pointer_inside_ = false;
  move_seen_ = false;
  if (tracking_leave_) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    track.hwndTrack = window_;
    TrackMouseEvent(&track);
    tracking_leave_ = false;
  }
  platform_.Queue(Event::MouseLeave(id_));
}

void Win32Window::HandlePaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  if (dc == nullptr) return;
  int covered_width = 0;
  int covered_height = 0;
  if (dib_ != nullptr && memory_dc_ != nullptr) {
    covered_width = std::min(dib_width_, client_width_);
    covered_height = std::min(dib_height_, client_height_);
    BitBlt(dc, 0, 0, covered_width, covered_height, memory_dc_, 0, 0, SRCCOPY);
  }
  // What the pixels don't reach yet (the window has just grown) shows the colour of a
  // dialog's face until the application has drawn it.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const RECT right{covered_width, 0, client_width_, client_height_};
  const RECT below{0, covered_height, covered_width, client_height_};
  if (right.left < right.right) FillRect(dc, &right, face);
  if (below.top < below.bottom) FillRect(dc, &below, face);
  EndPaint(window_, &paint);
  if (!presented_ || dib_width_ != client_width_ || dib_height_ != client_height_) {
    platform_.QueueExposed(id_);
  }
}

void Win32Window::Show() {
  if (window_ == nullptr) return;
  const bool hidden = !IsWindowVisible(window_);
  // A dialog opens over its owner wherever the owner has gone since the dialog was made.
  if (owner_ != nullptr && hidden) CentreOnOwner();
  int command = SW_SHOW;
  if (owner_ == nullptr && !first_window_shown) command = StartupShowCommand();
  if (owner_ == nullptr) first_window_shown = true;
  ShowWindow(window_, command);
  if (hidden) accessibility_.WindowShown(true);
}

void Win32Window::Hide() {
  if (window_ == nullptr || !IsWindowVisible(window_)) return;
  ShowWindow(window_, SW_HIDE);
  accessibility_.WindowShown(false);
}

void Win32Window::Raise() {
  if (window_ == nullptr || !IsWindowVisible(window_)) return;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The system may refuse the foreground to a program the user is not working with and
  // flash its taskbar button instead; the focus within our own windows is ours to give.
  SetForegroundWindow(window_);
  SetFocus(window_);
}

void Win32Window::SetTitle(const std::string& title) {
  if (window_ != nullptr) SetWindowTextW(window_, base::WideFromUtf8(title).c_str());
}

void Win32Window::SetIcon(const std::vector<IconImage>& images) {
  icon_images_.clear();
  for (const IconImage& image : images) {
    if (IsUsableIcon(image)) icon_images_.push_back(image);
  }
  MakeIcons();
}

void Win32Window::MakeIcons() {
  if (window_ == nullptr) return;
  // The sizes of the title bar's and the taskbar's icons at the window's density.
  const int pixels_per_inch = platform_.WindowPixelsPerInch(window_);
  const IconImage* big =
      ChooseIcon(icon_images_, platform_.SystemMetricForDensity(SM_CXICON, pixels_per_inch));
  const IconImage* small =
      ChooseIcon(icon_images_, platform_.SystemMetricForDensity(SM_CXSMICON, pixels_per_inch));
  HICON new_big = big != nullptr ? CreateIconFromImage(*big) : nullptr;
  HICON new_small = small != nullptr ? CreateIconFromImage(*small) : nullptr;
  if ((big != nullptr && new_big == nullptr) || (small != nullptr && new_small == nullptr)) {
    const std::string message = LastError("Cannot set the window's icon");
    if (new_big != nullptr) DestroyIcon(new_big);
    if (new_small != nullptr) DestroyIcon(new_small);
    throw EPlatformError(message);
  }
  // Without images of its own the window shows the class's icon, the executable's.
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(new_big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(new_small));
  FreeIcons();
  big_icon_ = new_big;
  small_icon_ = new_small;
}

void Win32Window::FreeIcons() {
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  big_icon_ = nullptr;
  small_icon_ = nullptr;
}

void Win32Window::SetClientSize(int width, int height) {
  if (window_ == nullptr) return;
  // The frame as the system draws it now, at the window's density and in its state.
  RECT outer{};
  RECT inner{};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &inner);
  const int frame_width = (outer.right - outer.left) - inner.right;
  const int frame_height = (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(window_, nullptr, 0, 0, std::max(width, 1) + frame_width,
               std::max(height, 1) + frame_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::GetClientSize(int& width, int& height) const {
  width = client_width_;
  height = client_height_;
}

void Win32Window::SetBounds(int x, int y, int width, int height) {
  if (window_ == nullptr) return;
  SetWindowPos(window_, nullptr, x, y, std::max(width, 1), std::max(height, 1),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::EnsurePixels() {
  const int width = client_width_;
  const int height = client_height_;
  if (width <= 0 || height <= 0) return;
  if (dib_ != nullptr && dib_width_ == width && dib_height_ == height) return;
  const BITMAPINFO info = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr) {
    const std::string message = LastError("Cannot make the window's pixels");
    if (dib != nullptr) DeleteObject(dib);
    throw EPlatformError(message);
  }
  if (memory_dc_ == nullptr) {
    memory_dc_ = CreateCompatibleDC(nullptr);
    if (memory_dc_ == nullptr) {
      const std::string message = LastError("Cannot make the window's pixels");
      DeleteObject(dib);
      throw EPlatformError(message);
    }
  }
  GdiFlush();
  auto* target = static_cast<std::uint32_t*>(bits);
  // The old frame stays where the new size keeps it, so that the window shows something
  // sensible until the application has drawn at its new size.
  if (dib_ != nullptr) {
    const int copy_width = std::min(width, dib_width_);
    const int copy_height = std::min(height, dib_height_);
    for (int y = 0; y < copy_height; ++y) {
      std::memcpy(target + static_cast<std::ptrdiff_t>(y) * width,
                  dib_pixels_ + static_cast<std::ptrdiff_t>(y) * dib_width_,
                  static_cast<std::size_t>(copy_width) * sizeof(std::uint32_t));
    }
  }
  HGDIOBJ previous = SelectObject(memory_dc_, dib);
  if (previous_bitmap_ == nullptr) previous_bitmap_ = previous;
  if (dib_ != nullptr) DeleteObject(dib_);
  dib_ = dib;
  dib_pixels_ = target;
  dib_width_ = width;
  dib_height_ = height;
  presented_ = false;
}

void Win32Window::FreePixels() {
  if (memory_dc_ != nullptr) {
    if (previous_bitmap_ != nullptr) SelectObject(memory_dc_, previous_bitmap_);
    DeleteDC(memory_dc_);
  }
  if (dib_ != nullptr) DeleteObject(dib_);
  memory_dc_ = nullptr;
  previous_bitmap_ = nullptr;
  dib_ = nullptr;
  dib_pixels_ = nullptr;
  dib_width_ = 0;
  dib_height_ = 0;
}

std::optional<PixelBuffer> Win32Window::Pixels() {
  EnsurePixels();
  if (dib_ == nullptr) return std::nullopt;
  // GDI may still be reading the pixels for the last copy to the screen.
  GdiFlush();
  return PixelBuffer{dib_pixels_, dib_width_, dib_height_,
                     dib_width_ * static_cast<int>(sizeof(std::uint32_t))};
}

void Win32Window::Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) {
  EnsurePixels();
  if (dib_ == nullptr) return;
  GdiFlush();
  const int copy_width = std::min(width, dib_width_);
  const int copy_height = std::min(height, dib_height_);
  if (pixels != nullptr && copy_width > 0 && copy_height > 0) {
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < copy_height; ++y) {
      std::memcpy(dib_pixels_ + static_cast<std::ptrdiff_t>(y) * dib_width_,
                  source + static_cast<std::ptrdiff_t>(y) * pitch_bytes,
                  static_cast<std::size_t>(copy_width) * sizeof(std::uint32_t));
    }
  }
  presented_ = true;
  CopyToScreen();
}

void Win32Window::PresentPixels() {
  if (dib_ == nullptr) return;
  presented_ = true;
  CopyToScreen();
}

void Win32Window::CopyToScreen() {
  if (window_ == nullptr || dib_ == nullptr) return;
  HDC dc = GetDC(window_);
  // A window that can't be drawn now (the desktop is locked, say) is drawn from the same
  // pixels when it is shown again.
  if (dc == nullptr) return;
  BitBlt(dc, 0, 0, dib_width_, dib_height_, memory_dc_, 0, 0, SRCCOPY);
  ReleaseDC(window_, dc);
}

void Win32Window::SetEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

void Win32Window::SetAccessibleRoot(AccessibleObject* root) { accessibility_.SetRoot(root); }

void Win32Window::NotifyAccessible(const AccessibleEvent& event) { accessibility_.Notify(event); }

void Win32Window::SetCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  RefreshCursor();
}

void Win32Window::RefreshCursor() {
  if (window_ == nullptr) return;
  POINT point{};
  if (!GetCursorPos(&point)) return;
  if (WindowFromPoint(point) != window_ && GetCapture() != window_) return;
  const LRESULT hit = SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  SendMessageW(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
               MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

void Win32Window::CentreOnOwner() {
  if (owner_ == nullptr || window_ == nullptr) return;
  RECT owner{};
  RECT own{};
  if (!GetWindowRect(owner_, &owner) || !GetWindowRect(window_, &own)) return;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = owner.left + ((owner.right - owner.left) - width) / 2;
  int y = owner.top + ((owner.bottom - owner.top) - height) / 2;
  // An owner partly off the screen must not take its dialog's buttons with it.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    x = std::clamp(x, static_cast<int>(work.left),
                   std::max(static_cast<int>(work.left), static_cast<int>(work.right) - width));
    y = std::clamp(y, static_cast<int>(work.top),
                   std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height));
  }
  SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform
