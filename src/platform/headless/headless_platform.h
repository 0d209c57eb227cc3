#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Everything a headless window has been told, kept after the window is destroyed so that
// tests can still look at it.
struct HeadlessWindowState {
  WindowId id = 0;
  WindowOptions options;  // as created
  std::string title;
  std::vector<IconImage> icon;
  int width = 0;  // inner area
  int height = 0;
  // Changes of the inner area's size since the window was made.
  int size_changes = 0;
  int x = 0;  // the position last given by SetBounds; there is no frame
  int y = 0;
  bool visible = false;
  bool destroyed = false;
  int show_count = 0;
  int raise_count = 0;
  Cursor cursor = Cursor::kArrow;
  bool enabled = true;
  // The last frame presented, `frame_width` x `frame_height` pixels without padding.
  std::vector<std::uint32_t> frame;
  int frame_width = 0;
  int frame_height = 0;
  int frame_count = 0;
  // Set by SetWindowPixelsPerInch; the desktop's density otherwise.
  std::optional<int> pixels_per_inch;
  // The window's tree for assistive technology as last given (null: none), how many times
  // one was given or taken away, and every change announced, in order.
  AccessibleObject* accessible_root = nullptr;
  int accessible_root_changes = 0;
  std::vector<AccessibleEvent> accessible_events;
};

// A platform without a display, for tests of everything above it: tests script the
// events, the clock is fake, and whatever the application shows, rings or copies is kept
// for inspection.
//
// Time moves only by waiting: WaitEvent returns the next event that is due; when the next
// one is due later but within the timeout (or there is no timeout), the clock jumps to it;
// otherwise the clock moves on by the timeout and the wait returns nothing, as a real one
// would after that time. A wait without a timeout on an empty queue returns nothing at
// once. A wait that finds the queue empty marks the script exhausted: the test's loop
// should stop there (SetQuitWhenExhausted makes such a wait return kQuit, which ends an
// application's own loop; SetQuitWhenIdle does so only for a wait without a timeout, so
// that timers still run out first). A loop that keeps waiting in vain is stopped with a
// message rather than left to hang. Every wait's timeout is logged (Waits), so that tests
// see that a loop blocks, and for how long.
//
// Like a desktop with a window manager, showing or raising a window activates it: the
// window that had the focus gets kFocusLost and the new one kExposed (when it was hidden)
// and kFocusGained. When the active window is hidden or destroyed, its owner is activated
// again. These events are queued like scripted ones.
class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // The time at which the fake clock starts.
  static constexpr std::uint64_t kStartMs = 1000;
  // After this many waits in a row that found nothing, the loop is taken to be stuck.
  static constexpr int kMaxFruitlessWaits = 100000;

  // Platform. The windows must be destroyed before the platform.
  std::unique_ptr<Window> CreateWindow(const WindowOptions& options) override;
  std::optional<Event> WaitEvent(int timeout_ms) override;
  std::uint64_t NowMs() override { return now_ms_; }
  void Beep() override { ++beep_count_; }
  void SetClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
  std::string GetClipboardText() override { return clipboard_; }
  int PixelsPerInch(WindowId window) override;
  std::optional<ScreenRect> WorkArea(WindowId /*window*/) override { return work_area_; }
  std::string ExecutablePath() override { return executable_path_; }
  void SetApplicationName(const std::string& name) override { application_name_ = name; }
  void ShowFatalMessage(const std::string& title, const std::string& text) override;
  bool FatalMessageAlwaysShows() const override { return fatal_message_always_shows_; }
  // Without a system box (SetSystemFailureBox) false at once; with one, as Windows' box:
  // the owner is disabled and the active window loses the focus while the box is open
  // (the watcher runs then), and afterwards the owner, when it was enabled, is enabled
  // and activated again (without an owner, the window that was active). Nothing of the
  // script is taken meanwhile: the box's loop is the system's.
  bool ShowFailureBox(WindowId owner, const std::string& title, const std::string& text) override;
  // Events due by the clock's time now count; later ones have not arrived yet.
  bool EndRequested(WindowId main_window) override;
  void SetBusy(bool busy) override;

  // The script. Events are due now unless said otherwise; events due at the same time
  // come in the order they were pushed. Keys and text go to the window that is active
  // when they are taken from the queue, as typing goes to the focused window.
  void Push(Event event);
  void PushAfter(int delay_ms, Event event);  // due `delay_ms` after the clock's time now
  void PushKeyDown(Key key, std::uint8_t modifiers = 0, bool repeat = false);
  void PushKeyUp(Key key, std::uint8_t modifiers = 0);
  void PushKey(Key key, std::uint8_t modifiers = 0);  // down, then up
  void PushText(const std::string& utf8);
  void PushMouseDown(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft,
                     int clicks = 1, std::uint8_t modifiers = 0);
  void PushMouseUp(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft,
                   std::uint8_t modifiers = 0);
  void PushMouseMove(WindowId window, int x, int y, std::uint8_t modifiers = 0);
  void PushClick(WindowId window, int x, int y, MouseButton button = MouseButton::kLeft);
  // Two clicks, the second one's press and release with clicks = 2, as SDL reports a
  // double click.
  void PushDoubleClick(WindowId window, int x, int y);
  void PushWheel(WindowId window, int wheel_y, int x = 0, int y = 0);
  void PushMouseLeave(WindowId window);
  void PushClose(WindowId window);  // the close box, Alt+F4 or the window manager
  void PushQuit();                  // the session or a signal
  // Assistive technology asks for `object`'s action `action` in `window`'s tree; the
  // object is passed on as it is, even one the window never had.
  void PushAccessibleAction(WindowId window, AccessibleObject* object, int action);
  // The user drags the window's edge: the new size at once, and kResized.
  void ResizeByUser(WindowId window, int width, int height);
  // The user activates another window of the desktop: the active one loses the focus.
  void DeactivateByUser();
  void ClearQueue();
  std::size_t PendingEventCount() const { return queue_.size(); }
  // True once a wait found the queue empty, until the next event is queued.
  bool ScriptExhausted() const { return script_exhausted_; }
  // From now on a wait that finds the queue empty returns kQuit.
  void SetQuitWhenExhausted(bool quit) { quit_when_exhausted_ = quit; }
  // From now on a wait without a timeout that finds the queue empty returns kQuit: the
  // script is done and no timer is left to fire, where a real wait would block for good.
  void SetQuitWhenIdle(bool quit) { quit_when_idle_ = quit; }
  // Whether windows keep pixels of their own to be drawn into (Window::Pixels), as SDL's
  // windows do; on by default. Off, windows are drawn only through Present(pixels, ...).
  void SetWindowsKeepPixels(bool keep) { windows_keep_pixels_ = keep; }
  bool WindowsKeepPixels() const { return windows_keep_pixels_; }
  // Windows whose inner area holds more pixels than this can't be drawn: their Pixels,
  // Present and PresentPixels throw EPlatformError, as SDL's do when the memory for the
  // window's pixels can't be had. No limit by default.
  void SetDrawablePixelLimit(std::optional<std::uint64_t> pixels) { pixel_limit_ = pixels; }
  std::optional<std::uint64_t> DrawablePixelLimit() const { return pixel_limit_; }
  // From now on CreateWindow throws EPlatformError, as on a display that refuses windows.
  void SetWindowsCanBeMade(bool can) { windows_can_be_made_ = can; }
  void AdvanceClock(std::uint64_t ms) { now_ms_ += ms; }

  // The desktop.
  void SetPixelsPerInch(int pixels_per_inch) { pixels_per_inch_ = pixels_per_inch; }
  // The desktop's density changes: each window without a density of its own is told.
  void ChangePixelsPerInch(int pixels_per_inch);
  // The window moves to a monitor of another density, and is told.
  void SetWindowPixelsPerInch(WindowId window, int pixels_per_inch);
  // The same as Windows tells it: with the outer bounds it suggests at the new density.
  void SetWindowPixelsPerInch(WindowId window, int pixels_per_inch, ScreenRect suggested_bounds);
  void SetExecutablePath(std::string path) { executable_path_ = std::move(path); }
  // The work area of every window and of the primary monitor; 1920 x 1040 from the top
  // left corner (a 1080-line screen with a panel at the bottom) unless set.
  void SetWorkArea(std::optional<ScreenRect> area) { work_area_ = area; }
  // As on Windows: the system's last-resort box is always there.
  void SetFatalMessageAlwaysShows(bool always) { fatal_message_always_shows_ = always; }
  // As on Windows: failures are shown in the system's own message box. Off by default.
  void SetSystemFailureBox(bool has) { system_failure_box_ = has; }
  struct FailureBox {
    WindowId owner = 0;
    std::string title;
    std::string text;
  };
  // Runs while a system failure box is open, as the user who reads it before pressing OK.
  void SetFailureBoxWatcher(std::function<void(const FailureBox&)> watcher) {
    failure_box_watcher_ = std::move(watcher);
  }

  // What the application did.
  // The timeout of every wait asked for, in order (negative: none).
  const std::vector<int>& Waits() const { return waits_; }
  const std::vector<WindowId>& WindowIds() const { return window_ids_; }  // in creation order
  // Throws std::out_of_range for an id never created.
  const HeadlessWindowState& WindowState(WindowId window) const;
  WindowId ActiveWindow() const { return active_window_; }  // 0 when none
  int BeepCount() const { return beep_count_; }
  bool Busy() const { return busy_; }
  // How many times the busy pointer was shown.
  int BusyCount() const { return busy_count_; }
  struct FatalMessage {
    std::string title;
    std::string text;
  };
  const std::vector<FatalMessage>& FatalMessages() const { return fatal_messages_; }
  // The system failure boxes shown, in order.
  const std::vector<FailureBox>& FailureBoxes() const { return failure_boxes_; }
  bool FailureBoxOpen() const { return failure_box_open_; }
  // The application's name as last given for assistive technology.
  const std::string& ApplicationName() const { return application_name_; }

  // For HeadlessWindow.
  HeadlessWindowState& MutableWindowState(WindowId window);
  void OnShow(WindowId window);
  void OnHide(WindowId window);
  void OnRaise(WindowId window);
  void OnDestroy(WindowId window);
  void OnClientSizeSet(WindowId window, int width, int height);

 private:
  struct Scripted {
    std::uint64_t due_ms = 0;
    std::uint64_t sequence = 0;
    bool to_active_window = false;
    Event event;
  };

  void Enqueue(std::uint64_t due_ms, Event event, bool to_active_window);
  void PushToActive(Event event);
  void Activate(WindowId window);
  // After the active window went away: its owner, when it is still shown, takes over.
  void PassActivationOn(WindowId leaving);
  std::optional<Event> NothingFound();

  std::uint64_t now_ms_ = kStartMs;
  std::uint64_t next_sequence_ = 0;
  std::vector<Scripted> queue_;  // kept sorted by (due_ms, sequence)
  bool script_exhausted_ = false;
  bool quit_when_exhausted_ = false;
  bool quit_when_idle_ = false;
  std::vector<int> waits_;
  bool windows_keep_pixels_ = true;
  std::optional<std::uint64_t> pixel_limit_;
  bool windows_can_be_made_ = true;
  std::optional<ScreenRect> work_area_ = ScreenRect{0, 0, 1920, 1040};
  int fruitless_waits_ = 0;

  WindowId next_window_id_ = 1;
  std::vector<WindowId> window_ids_;
  std::map<WindowId, HeadlessWindowState> windows_;
  WindowId active_window_ = 0;

  int beep_count_ = 0;
  bool busy_ = false;
  int busy_count_ = 0;
  std::string clipboard_;
  int pixels_per_inch_ = 96;
  std::string executable_path_ = "/usr/bin/dashboard";
  std::string application_name_;
  std::vector<FatalMessage> fatal_messages_;
  bool fatal_message_always_shows_ = false;
  bool system_failure_box_ = false;
  std::function<void(const FailureBox&)> failure_box_watcher_;
  std::vector<FailureBox> failure_boxes_;
  bool failure_box_open_ = false;
};

}  // namespace platform
