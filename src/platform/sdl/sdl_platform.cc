#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "build_info.h"
#include "platform/native_platform.h"
#include "platform/sdl/accessibility/bridge_loader.h"
#include "platform/sdl/accessibility/status_watch.h"
#include "platform/sdl/posix_signals.h"
#include "platform/sdl/sdl_event_translation.h"
#include "platform/sdl/sdl_window.h"

namespace platform {
namespace {

bool instance_exists = false;

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

bool IsInvisibleDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether libwayland could find a compositor's socket: one handed over, one named by its
// full path, or one in the user's runtime directory. Without that directory libwayland
// complains on standard error of a missing setting the user never needed on X11.
bool WaylandReachable() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return (socket != nullptr && *socket != '\0') || (display != nullptr && *display == '/') ||
         (runtime_dir != nullptr && *runtime_dir == '/');
}

// Starts SDL's video as SDL_Init does, trying its drivers in its order, but without the
// Wayland driver where no compositor can be reached. SDL 2 takes no list of drivers, so
// each is named in turn.
int InitVideo(bool driver_requested) {
  if (driver_requested || WaylandReachable()) return SDL_Init(SDL_INIT_VIDEO);
  int result = SDL_SetError("No available video device");
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || std::strcmp(name, "wayland") == 0) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
    result = SDL_Init(SDL_INIT_VIDEO);
    if (result == 0) break;
  }
  return result;
}

std::string NoDisplayMessage() {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  if (x_display != nullptr && *x_display != '\0') {
    return std::string("Cannot open the display ") + x_display;
  }
  if (wayland_display != nullptr && *wayland_display != '\0') {
    return std::string("Cannot open the display ") + wayland_display;
  }
  return "Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

}  // namespace

SdlPlatform::SdlPlatform() {
  assert(!instance_exists && "SDL allows one platform per process");
  // Without this SDL draws the window surface through OpenGL, which costs a tenth of a
  // second at start, tens of megabytes, and milliseconds a frame for a canvas we have
  // already drawn.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL's defaults suit games; a desktop application behaves like the desktop's others:
  // the screen saver runs as usual, the compositor draws our windows like any other, a
  // click that activates a window also reaches it, and closing the last window is a
  // request to that window, which the application answers, rather than a quit.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Desktop shells match a window to its launcher by the window's class on X11 and by its
  // app id on Wayland, both named after the application's desktop entry. SDL 2 takes both
  // from this environment variable alone (there is no hint for it), and otherwise from the
  // executable's name; a value the user has set is left alone.
  setenv("SDL_VIDEO_X11_WMCLASS", build_info::kAppId, /*overwrite=*/0);
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool explicitly_requested = requested != nullptr && *requested != '\0';
  // Some desktops prepare before SDL opens the display; which one serves is known only
  // once SDL has chosen its driver.
  desktop_ = PrepareDesktop(explicitly_requested ? requested : "");
  if (InitVideo(explicitly_requested) != 0) {
    desktop_.reset();
    throw EPlatformError(SdlError("Cannot open the display"));
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!desktop_->Start(driver != nullptr ? driver : "")) desktop_ = std::make_unique<NullDesktop>();
  // Without a display SDL falls back to drivers that draw nowhere. Those are for tests
  // that ask for them by name.
  if (IsInvisibleDriver(driver) && !explicitly_requested) {
    SDL_Quit();
    desktop_.reset();
    throw EPlatformError(NoDisplayMessage());
  }
  instance_exists = true;

  // Dropped files and text are not used, and a dropped file's name would have to be freed.
  for (const auto type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(type, SDL_DISABLE);
  }

  if (desktop_->UsesSystemEvents()) {
    // SDL 2 has no event for a change of the desktop's density. A desktop may report its
    // news as system events (the X server reports a new resource database as a property
    // change of the root window); the filter keeps those and drops the flood of other
    // ones before they are queued.
    SDL_SetEventFilter(&SdlPlatform::FilterEvent, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    last_pixels_per_inch_ = desktop_->PixelsPerInch();
  }
  ForwardEndingSignals();
}

SdlPlatform::~SdlPlatform() {
  assert(windows_.empty() && "windows must be destroyed before their platform");
  // The bridge may still call its host while it ends.
  bridge_.reset();
  status_watch_.reset();
  StopForwardingEndingSignals();
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  if (busy_cursor_ != nullptr) SDL_FreeCursor(busy_cursor_);
  busy_cursor_ = nullptr;
  SDL_SetEventFilter(nullptr, nullptr);
  SDL_Quit();
  // After SDL: the desktop's last act may be to put back what it took over from SDL.
  desktop_.reset();
  instance_exists = false;
}

int SdlPlatform::FilterEvent(void* self, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  // A window destroyed by another program is noted as soon as SDL reads the news, even
  // while long work only peeks at the queue; its event wakes the wait.
  return static_cast<SdlPlatform*>(self)->desktop_->KeepSystemEvent(*event) ? 1 : 0;
}

std::unique_ptr<Window> SdlPlatform::CreateWindow(const WindowOptions& options) {
  return std::make_unique<SdlWindow>(*this, options);
}

std::optional<Event> SdlPlatform::WaitEvent(int timeout_ms) {
  const std::uint64_t deadline =
      timeout_ms >= 0 ? SDL_GetTicks64() + static_cast<std::uint64_t>(timeout_ms) : 0;
  bool waited = false;
  for (;;) {
    // An X error may have shown a window gone during any call since the last wait.
    QueueGoneWindows();
    if (!pending_.empty()) {
      Event event = std::move(pending_.front());
      pending_.pop_front();
      return event;
    }
    SDL_Event sdl;
    const int display_fd = desktop_->EventConnection();
    if (display_fd >= 0) {
      StartAccessibility();
      // What SDL has read, and what the connection has for it now; SDL_QUIT too, when a
      // signal has come.
      SDL_PumpEvents();
      const int taken = SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      if (taken < 0) throw EPlatformError(SdlError("Cannot wait for events"));
      if (taken > 0) {
        if (std::optional<Event> event = Translate(sdl)) return event;
        continue;
      }
      // The filter may have noted a window gone while SDL read.
      QueueGoneWindows();
      if (!pending_.empty()) continue;
      int remaining = -1;
      if (timeout_ms >= 0) {
        const std::uint64_t now = SDL_GetTicks64();
        // Even a wait of no time serves the other connections once.
        if (now >= deadline && waited) return std::nullopt;
        remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
      }
      waited = true;
      // Events that Xlib has read already would never show on the descriptor.
      if (desktop_->FlushBeforeWait()) continue;
      // What a tool changed is painted and announced by the application before it waits
      // again: the wait ends with nothing, as when its time is up.
      if (WaitOnDescriptors(display_fd, remaining)) return std::nullopt;
      continue;
    }
    if (timeout_ms < 0) {
      if (SDL_WaitEvent(&sdl) == 0) throw EPlatformError(SdlError("Cannot wait for events"));
    } else {
      const std::uint64_t now = SDL_GetTicks64();
      const int remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
      if (SDL_WaitEventTimeout(&sdl, remaining) == 0) {
        // SDL returns nothing both when the time is up and on an error; an error is
        // waited out until the deadline rather than reported from every pass of a loop.
        if (SDL_GetTicks64() >= deadline) return std::nullopt;
        continue;
      }
    }
    if (std::optional<Event> event = Translate(sdl)) return event;
  }
}

bool SdlPlatform::WaitOnDescriptors(int display_fd, int timeout_ms) {
  fds_.clear();
  fds_.push_back(pollfd{display_fd, POLLIN, 0});
  // A signal that came after SDL's queue was read writes to its pipe.
  const int signal_fd = EndingSignalDescriptor();
  fds_.push_back(pollfd{signal_fd, POLLIN, 0});
  if (status_watch_ != nullptr) status_watch_->PrepareWait(fds_, timeout_ms);
  if (bridge_ != nullptr) bridge_->PrepareWait(fds_, timeout_ms);
  const int ready = poll(fds_.data(), fds_.size(), timeout_ms);
  if (ready < 0) {
    // A signal interrupted the wait; the next pump reads its quit. Nothing else is ready.
    if (errno == EINTR || errno == EAGAIN) return false;
    throw EPlatformError(std::string("Cannot wait for events: ") + std::strerror(errno));
  }
  if (fds_[1].revents != 0) TakeEndingSignals();
  // The watch's and the bridge's entries are read even when nothing is ready: each may
  // have a deadline of its own that has come.
  if (status_watch_ != nullptr) {
    status_watch_->Dispatch(fds_);
    if (status_watch_->Enabled()) LoadAccessibility();
  }
  return bridge_ != nullptr && bridge_->Dispatch(fds_);
}

void SdlPlatform::StartAccessibility() {
  if (accessibility_started_) return;
  accessibility_started_ = true;
  status_watch_ = accessibility::StatusWatch::StartForSession();
}

void SdlPlatform::LoadAccessibility() {
  if (bridge_tried_) return;
  bridge_tried_ = true;
  std::string error;
  const std::string path = accessibility::PluginPath(ExecutablePath());
  bridge_ = accessibility::LoadBridge(path, bridge_host_, error);
  if (bridge_ == nullptr) {
    // Said once, as GTK's programs do when their bridge can't reach the accessibility
    // bus; the program runs on without it.
    std::fprintf(stderr, "%s: assistive technology is on, but it can't be offered: %s\n",
                 program_invocation_short_name, error.c_str());
    std::fflush(stderr);
    return;
  }
  for (const OwnWindow& window : windows_) {
    if (window.accessible_root == nullptr) continue;
    bridge_->AddWindow(window.id, window.accessible_root);
    if (window.shown) bridge_->WindowShown(window.id, true);
  }
}

void SdlPlatform::SetApplicationName(const std::string& name) { application_name_ = name; }

void SdlPlatform::SetAccessibleRoot(WindowId id, AccessibleObject* root) {
  const auto own = std::find_if(windows_.begin(), windows_.end(),
                                [id](const OwnWindow& window) { return window.id == id; });
  if (own == windows_.end() || own->accessible_root == root) return;
  if (bridge_ != nullptr && own->accessible_root != nullptr) bridge_->RemoveWindow(id);
  own->accessible_root = root;
  // Actions asked of the old tree must not reach the new one.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [id](const Event& event) {
                                  return event.window == id &&
                                         event.type == Event::Type::kAccessibleAction;
                                }),
                 pending_.end());
  if (bridge_ != nullptr && root != nullptr) {
    bridge_->AddWindow(id, root);
    if (own->shown) bridge_->WindowShown(id, true);
  }
}

void SdlPlatform::AccessibleWindowShown(WindowId id, bool shown) {
  const auto own = std::find_if(windows_.begin(), windows_.end(),
                                [id](const OwnWindow& window) { return window.id == id; });
  if (own == windows_.end() || own->shown == shown) return;
  own->shown = shown;
  if (bridge_ != nullptr && own->accessible_root != nullptr) bridge_->WindowShown(id, shown);
}

void SdlPlatform::NotifyAccessible(WindowId id, const AccessibleEvent& event) {
  if (bridge_ == nullptr) return;
  const auto own = std::find_if(windows_.begin(), windows_.end(),
                                [id](const OwnWindow& window) { return window.id == id; });
  if (own == windows_.end() || own->accessible_root == nullptr) return;
  bridge_->Notify(id, event);
}

bool SdlPlatform::BridgeHost::InnerOrigin(WindowId window, int& x, int& y) const {
  SDL_Window* sdl_window = SDL_GetWindowFromID(window);
  if (sdl_window == nullptr || platform_.WindowGone(window)) return false;
  // SDL's position is the inner area's, without the frame.
  SDL_GetWindowPosition(sdl_window, &x, &y);
  return true;
}

void SdlPlatform::BridgeHost::PostAction(WindowId window, AccessibleObject* object, int action) {
  // The bridge posts from its Dispatch, inside the wait: the wait's loop finds the action
  // queued before it sleeps again.
  platform_.pending_.push_back(Event::AccessibleAction(window, object, action));
}

std::optional<Event> SdlPlatform::Translate(const SDL_Event& sdl) {
  if (sdl.type == SDL_SYSWMEVENT) {
    // Only destroyed windows and changes of the desktop's settings pass the filter; most
    // changes of the settings leave the density as it was.
    QueueGoneWindows();
    if (desktop_->IsSettingsChange(sdl)) {
      const int pixels_per_inch = desktop_->PixelsPerInch();
      if (pixels_per_inch != last_pixels_per_inch_) {
        last_pixels_per_inch_ = pixels_per_inch;
        for (const OwnWindow& window : windows_) {
          pending_.push_back(Event::DensityChanged(window.id));
        }
      }
    }
    if (pending_.empty()) return std::nullopt;
    Event event = std::move(pending_.front());
    pending_.pop_front();
    return event;
  }
  std::optional<Event> event =
      TranslateSdlEvent(sdl, static_cast<std::uint16_t>(SDL_GetModState()));
  // The character a key types follows its key event, as SDL's own text does.
  if (std::optional<Event> typed = TypedControlCharacter(sdl)) pending_.push_back(*typed);
  return event;
}

std::uint64_t SdlPlatform::NowMs() { return SDL_GetTicks64(); }

void SdlPlatform::Beep() { desktop_->Bell(); }

void SdlPlatform::SetClipboardText(const std::string& utf8) {
  if (SDL_SetClipboardText(utf8.c_str()) != 0) {
    throw EPlatformError(SdlError("Cannot put the text on the clipboard"));
  }
}

std::string SdlPlatform::GetClipboardText() {
  // SDL gives an empty text both for an empty clipboard and when it can't be read; to a
  // paste both mean that there is nothing to insert.
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string result(text);
  SDL_free(text);
  return result;
}

int SdlPlatform::PixelsPerInch(WindowId /*window*/) {
  // The desktops SDL 2 lets us ask have one density for the whole desktop.
  return desktop_->PixelsPerInch();
}

std::optional<ScreenRect> SdlPlatform::WorkArea(WindowId window) {
  int display = 0;
  if (SDL_Window* sdl_window = window != 0 ? SDL_GetWindowFromID(window) : nullptr) {
    display = std::max(SDL_GetWindowDisplayIndex(sdl_window), 0);
  }
  // SDL takes the work area from the window manager (_NET_WORKAREA on X11); without one
  // it is the whole monitor.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return std::nullopt;
  }
  return ScreenRect{usable.x, usable.y, usable.w, usable.h};
}

std::string SdlPlatform::ExecutablePath() {
#if defined(__linux__)
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // Without /proc there is no way to tell; an empty path gives an empty title.
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
#else
  return {};
#endif
}

void SdlPlatform::ShowFatalMessage(const std::string& title, const std::string& text) {
  const EndingSignalsDuringMessageBox ending_signals;
  // The last resort: when even this fails, the caller's copy on standard error remains.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void SdlPlatform::AddWindow(WindowId id, SDL_Window* window) {
  OwnWindow own;
  own.id = id;
  own.desktop_window = desktop_->AddWindow(window);
  windows_.push_back(own);
}

void SdlPlatform::RemoveWindow(WindowId id) {
  // The tree goes with its window.
  SetAccessibleRoot(id, nullptr);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [id](const OwnWindow& window) { return window.id == id; }),
                 windows_.end());
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [id](const Event& event) { return event.window == id; }),
                 pending_.end());
}

void SdlPlatform::SetCursorShape(Cursor cursor) {
  if (cursor == current_cursor_) return;
  const auto index = static_cast<std::size_t>(cursor);
  if (cursors_[index] == nullptr) {
    cursors_[index] = SDL_CreateSystemCursor(cursor == Cursor::kIBeam ? SDL_SYSTEM_CURSOR_IBEAM
                                                                      : SDL_SYSTEM_CURSOR_ARROW);
    // A pointer of the wrong shape is no reason to stop; it keeps the one it has.
    if (cursors_[index] == nullptr) return;
  }
  current_cursor_ = cursor;
  // While busy the busy shape stays; the one asked for comes when the work is done.
  if (!busy_) SDL_SetCursor(cursors_[index]);
}

void SdlPlatform::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    if (busy_cursor_ == nullptr) busy_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    // Without the shape the work still goes on; only its sign is missing.
    if (busy_cursor_ != nullptr) SDL_SetCursor(busy_cursor_);
    return;
  }
  SDL_Cursor* own = cursors_[static_cast<std::size_t>(current_cursor_)];
  SDL_SetCursor(own != nullptr ? own : SDL_GetDefaultCursor());
}

bool SdlPlatform::EndRequested(WindowId main_window) {
  // Takes what the system has for us into SDL's queue (signals become SDL_QUIT there)
  // and looks at it without taking anything out.
  SDL_PumpEvents();
  SDL_Event quit;
  if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  // Window events are few even when the queue is full of the pointer's moves.
  SDL_Event events[64];
  const int count =
      SDL_PeepEvents(events, std::size(events), SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE &&
        events[i].window.windowID == main_window) {
      return true;
    }
  }
  // A main window destroyed by another program ends the session as surely as a close;
  // its kDestroyed waits in pending_ with the density changes.
  QueueGoneWindows();
  return main_window != 0 && WindowGone(main_window);
}

bool SdlPlatform::WindowGone(WindowId id) const {
  for (const OwnWindow& window : windows_) {
    if (window.id == id)
      return window.desktop_window != 0 && desktop_->IsGone(window.desktop_window);
  }
  return false;
}

void SdlPlatform::QueueGoneWindows() {
  while (const DesktopWindow gone = desktop_->TakeNewlyGone()) {
    const auto own = std::find_if(windows_.begin(), windows_.end(),
                                  [gone](const OwnWindow& w) { return w.desktop_window == gone; });
    if (own == windows_.end()) continue;
    // SDL keeps the title itself: asking for it is no request to the dead window.
    const char* title = "";
    if (SDL_Window* window = SDL_GetWindowFromID(own->id)) title = SDL_GetWindowTitle(window);
    std::fprintf(stderr, "%s: another program destroyed the window \"%s\"\n",
                 program_invocation_short_name, title);
    std::fflush(stderr);
    pending_.push_back(Event::Destroyed(own->id));
  }
}

std::unique_ptr<Platform> CreateNativePlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace platform
