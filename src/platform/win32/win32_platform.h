#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/windows_api.h"
#include "platform/platform.h"

namespace platform {

class Win32Window;

// The platform on Win32 and GDI. One may exist at a time, on the thread that runs the
// application's loop; its windows must be destroyed before it.
//
// The window procedures only translate: every message that matters to the application
// becomes an event in one queue, taken in order by WaitEvent, which blocks in the thread's
// message wait and never polls. A log-off or shut-down (WM_ENDSESSION) and the console's
// control events (Ctrl+C, Ctrl+Break, closing the console) arrive as kQuit.
//
// The process asks for per-monitor awareness of the pixel density (version 2 where the
// system has it) unless its manifest has already set an awareness; the functions of newer
// systems are looked up at run time, so the program still starts on Windows Vista.
class Win32Platform final : public Platform {
 public:
  // Throws EPlatformError when the window class or the helper window can't be made.
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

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
  bool FatalMessageAlwaysShows() const override { return true; }
  // The system's message box, modal to its owner. A request to end the application
  // while it is open (the console's control events, the end of the session) closes it.
  bool ShowFailureBox(WindowId owner, const std::string& title, const std::string& text) override;
  bool EndRequested(WindowId main_window) override;
  void SetBusy(bool busy) override;

  // What the console's control handler does, on the thread that the system starts for
  // it: the loop's thread learns of it by a message. True when the event was taken.
  static bool HandleConsoleControl(DWORD control_type);

  // For Win32Window.
  HINSTANCE Instance() const { return instance_; }
  static const wchar_t* WindowClassName();
  WindowId AddWindow(Win32Window* window);
  void RemoveWindow(WindowId id);
  Win32Window* FindWindow(WindowId id) const;
  void Queue(Event event);
  // A request to present again, once however often the system asks before it is taken.
  void QueueExposed(WindowId id);
  // A change of size replaces one of the same window still waiting at the end of the
  // queue, so that dragging a frame leaves one change to follow rather than hundreds.
  void QueueResized(WindowId id, int width, int height);
  // A log-off or shut-down: one kQuit however many windows are told.
  void QueueSessionEnd();
  bool Busy() const { return busy_; }
  // Whether messages are being dispatched from within the application's work (by
  // EndRequested) rather than from its wait for events: what a message would change
  // then must wait, as the user's input waits in the queue.
  bool InWork() const { return in_work_; }
  // The density of `window`'s monitor, and the system's sizes for a density, by the
  // newest means the system has.
  int WindowPixelsPerInch(HWND window) const;
  int SystemMetricForDensity(int index, int pixels_per_inch) const;
  // Grows `rect` from an inner area to the outer bounds of a window of these styles.
  void AdjustForFrame(RECT& rect, DWORD style, DWORD ex_style, int pixels_per_inch) const;

 private:
  struct SystemFunctions;

  static LRESULT CALLBACK HelperWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static BOOL WINAPI ConsoleControlHandler(DWORD control_type);

  // Dispatches every message waiting for the thread; the window procedures queue events.
  void PumpMessages();
  // A kQuit for the loop; while the system's failure box is open, that box's loop ends
  // too, so that the quit is not held up until the user answers it.
  void QueueQuit();
  void BecomeDensityAware();
  int PrimaryPixelsPerInch() const;

  HINSTANCE instance_ = nullptr;
  std::unique_ptr<SystemFunctions> functions_;
  ATOM window_class_ = 0;
  // A message-only window: the console handler's messages reach it even while a modal
  // loop of the system (a message box, a frame being dragged) runs instead of ours, and it
  // owns what we put on the clipboard.
  HWND helper_window_ = nullptr;
  bool console_handler_installed_ = false;
  std::deque<Event> queue_;
  std::vector<Win32Window*> windows_;
  WindowId next_window_id_ = 1;
  bool busy_ = false;
  bool in_work_ = false;
  bool session_ended_ = false;
  bool failure_box_open_ = false;
  // Whether a quit ended the failure box that is or was last open.
  bool failure_box_quit_ = false;
};

}  // namespace platform
