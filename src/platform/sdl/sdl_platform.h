#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/accessibility/bridge.h"
#include "platform/sdl/desktop.h"

union SDL_Event;
struct SDL_Cursor;
struct SDL_Window;

namespace platform {

namespace accessibility {
class StatusWatch;
}

// The platform on SDL2, for X11 and Wayland. One may exist at a time; its windows must
// be destroyed before it.
//
// Its waits block in SDL until an event arrives: nothing polls. SIGTERM, SIGINT and SIGHUP
// arrive as kQuit (SIGINT even when the shell started the program with it ignored, SIGHUP
// unless it was ignored on purpose). While SDL's own box (ShowFatalMessage) is open they
// end the process by their default action, box and all.
//
// What the desktop adds to SDL comes from the Desktop that serves SDL's video driver,
// chosen when SDL has started it. On X11 the loss of the display ends the process with
// exit code 0, and no X protocol error ends it: a window that another program destroys is
// reported as kDestroyed, with one line on standard error, and takes no more calls to the
// system. Under other drivers (Wayland, or the offscreen and dummy ones that tests ask
// for) SDL's own behaviour stays.
//
// On X11 the wait is the platform's own: it takes what SDL has queued and otherwise sleeps
// in poll() on SDL's X connection, the signals' pipe and the connections of assistive
// technology together, until one of them has something or the time is up. From its first
// wait with a window, it watches the session bus for the word that assistive technology
// is on (accessibility/status_watch.h); then it loads the accessibility bridge
// (accessibility/bridge_loader.h) and gives it every window's tree. Where the desktop
// offers no connection to watch (Wayland, the offscreen and dummy drivers, and on X11
// before the first window exists), SDL's own wait serves and assistive technology is not
// offered.
class SdlPlatform final : public Platform {
 public:
  // Throws EPlatformError when no display can be opened, including when SDL could only
  // run without one: an application that nobody can see must not keep running.
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  std::unique_ptr<Window> CreateWindow(const WindowOptions& options) override;
  std::optional<Event> WaitEvent(int timeout_ms) override;
  std::uint64_t NowMs() override;
  void Beep() override;
  void SetClipboardText(const std::string& utf8) override;
  std::string GetClipboardText() override;
  int PixelsPerInch(WindowId window) override;
  std::optional<ScreenRect> WorkArea(WindowId window) override;
  std::string ExecutablePath() override;
  void ShowFatalMessage(const std::string& title, const std::string& text) override;
  bool EndRequested(WindowId main_window) override;
  void SetBusy(bool busy) override;
  void SetApplicationName(const std::string& name) override;

  // For SdlWindow.
  void AddWindow(WindowId id, SDL_Window* window);
  void RemoveWindow(WindowId id);
  void SetCursorShape(Cursor cursor);
  // Whether another program destroyed the window; such a window is only let go.
  bool WindowGone(WindowId id) const;
  Desktop& desktop() { return *desktop_; }
  // A window's tree for assistive technology, its showing and its news.
  void SetAccessibleRoot(WindowId id, AccessibleObject* root);
  void AccessibleWindowShown(WindowId id, bool shown);
  void NotifyAccessible(WindowId id, const AccessibleEvent& event);

  // Whether the accessibility bridge is loaded (for tests).
  bool AccessibilityLoaded() const { return bridge_ != nullptr; }

 private:
  // What the bridge asks of the program.
  class BridgeHost final : public accessibility::BridgeHost {
   public:
    explicit BridgeHost(SdlPlatform& platform) : platform_(platform) {}
    std::string ApplicationName() const override { return platform_.application_name_; }
    bool InnerOrigin(WindowId window, int& x, int& y) const override;
    void PostAction(WindowId window, AccessibleObject* object, int action) override;

   private:
    SdlPlatform& platform_;
  };

  static int FilterEvent(void* self, SDL_Event* event);

  // The event that `sdl` is to the application, queueing any further ones in pending_.
  std::optional<Event> Translate(const SDL_Event& sdl);
  // Queues kDestroyed for each window found destroyed by another program since the last
  // look, and says so on standard error.
  void QueueGoneWindows();

  // One sleep in poll() on the desktop's connection `display_fd` and every other
  // descriptor, for at most `timeout_ms` (negative: no limit), and the service of what
  // arrived on the others. Returns whether the accessibility bridge served a tool.
  bool WaitOnDescriptors(int display_fd, int timeout_ms);
  // Starts the watch of the session bus, once.
  void StartAccessibility();
  // Loads the bridge, once, and gives it every window's tree.
  void LoadAccessibility();

  struct OwnWindow {
    WindowId id = 0;
    DesktopWindow desktop_window = 0;
    AccessibleObject* accessible_root = nullptr;
    bool shown = false;
  };

  std::unique_ptr<Desktop> desktop_;
  int last_pixels_per_inch_ = 0;
  std::vector<OwnWindow> windows_;
  std::deque<Event> pending_;
  // The shapes asked for, made when first used.
  SDL_Cursor* cursors_[2] = {nullptr, nullptr};
  Cursor current_cursor_ = Cursor::kArrow;
  SDL_Cursor* busy_cursor_ = nullptr;
  bool busy_ = false;

  std::string application_name_;
  bool accessibility_started_ = false;
  std::unique_ptr<accessibility::StatusWatch> status_watch_;
  bool bridge_tried_ = false;
  BridgeHost bridge_host_{*this};
  std::unique_ptr<accessibility::Bridge> bridge_;
  std::vector<pollfd> fds_;
};

}  // namespace platform
