/*
 * Implements a display-free platform whose events come from a test script. Every Push helper goes
 * through Enqueue, which keeps one queue sorted by due time and then push order. WaitEvent takes
 * events from the front of that queue and moves a fake clock, which changes only through waits and
 * AdvanceClock. HeadlessWindow reports show, hide, raise, destroy and resize through the On*
 * hooks. Those hooks update the per-window state in windows_ and queue Exposed, FocusLost,
 * FocusGained and Resized events at the current time, like scripted ones. Window state is never
 * erased, so lookups by id still work after a window is destroyed.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/headless/headless_window.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

// Ids start at 1 and only grow, so 0 can stand for "no window" in active_window_. A requested
// width or height below 1 is stored as 1, so a 0 x 0 request gives a 1 x 1 window. Creating a
// window queues no event and doesn't show it.
std::unique_ptr<Window> HeadlessPlatform::CreateWindow(const WindowOptions& options) {
  if (!windows_can_be_made_) throw EPlatformError("Cannot create a window: refused by the display");
  const WindowId id = next_window_id_++;
  HeadlessWindowState& state = windows_[id];
  state.id = id;
  state.options = options;
  state.title = options.title;
  state.width = std::max(options.width, 1);
  state.height = std::max(options.height, 1);
  window_ids_.push_back(id);
  return std::make_unique<HeadlessWindow>(*this, id);
}

std::optional<Event> HeadlessPlatform::WaitEvent(int timeout_ms) {
  waits_.push_back(timeout_ms);
  if (queue_.empty()) {
    script_exhausted_ = true;
    // A kQuit returned here is made on the spot, not taken from the queue. If neither flag
    // applies, control falls through, so an empty queue with a timeout still advances the clock by
    // that timeout.
    if (quit_when_exhausted_ || (quit_when_idle_ && timeout_ms < 0)) {
      fruitless_waits_ = 0;
      return Event::Quit();
    }
  } else {
    const Scripted& next = queue_.front();
    // Short-circuiting means the unsigned subtraction runs only when due_ms is after now_ms_, so
    // it can't wrap. Example: now 1000, next due 1050: a timeout of 30 fails (50 > 30), while 60
    // or a negative timeout takes the event and the clock jumps to 1050.
    const bool due_in_time = next.due_ms <= now_ms_ || timeout_ms < 0 ||
                             next.due_ms - now_ms_ <= static_cast<std::uint64_t>(timeout_ms);
    if (due_in_time) {
      now_ms_ = std::max(now_ms_, next.due_ms);
      Event event = next.event;
      // The target is read at take time, so it is 0 when no window is active then.
      if (next.to_active_window) event.window = active_window_;
      queue_.erase(queue_.begin());
      fruitless_waits_ = 0;
      return event;
    }
  }
  // A negative timeout that finds nothing leaves the clock where it is; with timeout 30 from 1000
  // the clock reaches 1030.
  if (timeout_ms >= 0) now_ms_ += static_cast<std::uint64_t>(timeout_ms);
  return NothingFound();
}

// The queue is sorted by due time, so the scan can stop at the first later event. kQuit ends the
// run for any window. A close or destroy counts only when it is addressed explicitly to
// main_window.
bool HeadlessPlatform::EndRequested(WindowId main_window) {
  for (const Scripted& scripted : queue_) {
    if (scripted.due_ms > now_ms_) break;
    const Event& event = scripted.event;
    if (event.type == Event::Type::kQuit) return true;
    const bool ends_main =
        event.type == Event::Type::kCloseRequested || event.type == Event::Type::kDestroyed;
    if (ends_main && !scripted.to_active_window && event.window == main_window) return true;
  }
  return false;
}

void HeadlessPlatform::SetBusy(bool busy) {
  // Counts only a change from not busy to busy, so repeated SetBusy(true) calls count once.
  if (busy && !busy_) ++busy_count_;
  busy_ = busy;
}

std::optional<Event> HeadlessPlatform::NothingFound() {
  // The counter is reset whenever an event is returned, so only consecutive empty waits count; the
  // abort comes on the 100001st one.
  if (++fruitless_waits_ > kMaxFruitlessWaits) {
    // A test that loops on an exhausted script would otherwise hang until killed, with
    // nothing said about why.
    std::fprintf(stderr,
                 "HeadlessPlatform: %d waits in a row found no event: the loop goes on "
                 "waiting after its script is exhausted\n",
                 kMaxFruitlessWaits);
    std::abort();
  }
  return std::nullopt;
}

int HeadlessPlatform::PixelsPerInch(WindowId window) {
  const auto found = windows_.find(window);
  if (found != windows_.end() && found->second.pixels_per_inch.has_value()) {
    return *found->second.pixels_per_inch;
  }
  return pixels_per_inch_;
}

void HeadlessPlatform::ShowFatalMessage(const std::string& title, const std::string& text) {
  fatal_messages_.push_back({title, text});
}

bool HeadlessPlatform::ShowFailureBox(WindowId owner, const std::string& title,
                                      const std::string& text) {
  // Records nothing in this case, so FailureBoxes stays unchanged.
  if (!system_failure_box_) return false;
  const FailureBox box{owner, title, text};
  failure_boxes_.push_back(box);
  const auto found = windows_.find(owner);
  // An unknown or destroyed owner, including 0, is treated as no owner.
  HeadlessWindowState* const owner_state =
      found != windows_.end() && !found->second.destroyed ? &found->second : nullptr;
  // The box takes the activation. It disables its owner only when it finds it enabled,
  // and then only gives the owner its input and the activation back: an owner that was
  // disabled before stays so, and the activation goes nowhere.
  const WindowId was_active = active_window_;
  // active_window_ is cleared directly, so a later Activate queues FocusGained without a second
  // FocusLost.
  if (active_window_ != 0) Push(Event::FocusLost(active_window_));
  active_window_ = 0;
  const bool disabled_owner = owner_state != nullptr && owner_state->enabled;
  if (disabled_owner) owner_state->enabled = false;
  failure_box_open_ = true;
  // While the watcher runs, FailureBoxOpen() is true and an owner that was enabled reads as
  // disabled.
  if (failure_box_watcher_) failure_box_watcher_(box);
  failure_box_open_ = false;
  if (owner_state != nullptr) {
    if (disabled_owner) {
      owner_state->enabled = true;
      if (owner_state->visible && !owner_state->destroyed) Activate(owner);
    }
  } else if (was_active != 0) {
    const HeadlessWindowState& previous = windows_.at(was_active);
    if (previous.visible && !previous.destroyed && previous.enabled) Activate(was_active);
  }
  return true;
}

// The sequence is unique and increasing, so upper_bound puts the new event after every event with
// the same due time. Example: with items (1000,0), (1000,1), (1200,2), a new (1000,3) lands just
// before (1200,2).
void HeadlessPlatform::Enqueue(std::uint64_t due_ms, Event event, bool to_active_window) {
  Scripted scripted{due_ms, next_sequence_++, to_active_window, std::move(event)};
  const auto later = std::upper_bound(
      queue_.begin(), queue_.end(), scripted, [](const Scripted& a, const Scripted& b) {
        return a.due_ms != b.due_ms ? a.due_ms < b.due_ms : a.sequence < b.sequence;
      });
  queue_.insert(later, std::move(scripted));
  script_exhausted_ = false;
}

void HeadlessPlatform::Push(Event event) { Enqueue(now_ms_, std::move(event), false); }

void HeadlessPlatform::PushAfter(int delay_ms, Event event) {
  // Negative delays are clamped to 0, which makes the event due now.
  Enqueue(now_ms_ + static_cast<std::uint64_t>(std::max(delay_ms, 0)), std::move(event), false);
}

void HeadlessPlatform::PushToActive(Event event) { Enqueue(now_ms_, std::move(event), true); }

void HeadlessPlatform::PushKeyDown(Key key, std::uint8_t modifiers, bool repeat) {
  // Window 0 here is filled in by WaitEvent from the active window when the event is taken.
  PushToActive(Event::KeyDown(0, key, modifiers, repeat));
}

void HeadlessPlatform::PushKeyUp(Key key, std::uint8_t modifiers) {
  PushToActive(Event::KeyUp(0, key, modifiers));
}

// Both events are due now, and their sequence numbers keep the down before the up.
void HeadlessPlatform::PushKey(Key key, std::uint8_t modifiers) {
  PushKeyDown(key, modifiers);
  PushKeyUp(key, modifiers);
}

void HeadlessPlatform::PushText(const std::string& utf8) {
  PushToActive(Event::TextInput(0, utf8));
}

void HeadlessPlatform::PushMouseDown(WindowId window, int x, int y, MouseButton button, int clicks,
                                     std::uint8_t modifiers) {
  Push(Event::MouseDown(window, button, x, y, clicks, modifiers));
}

void HeadlessPlatform::PushMouseUp(WindowId window, int x, int y, MouseButton button,
                                   std::uint8_t modifiers) {
  Push(Event::MouseUp(window, button, x, y, /*clicks=*/1, modifiers));
}

void HeadlessPlatform::PushMouseMove(WindowId window, int x, int y, std::uint8_t modifiers) {
  Push(Event::MouseMove(window, x, y, modifiers));
}

void HeadlessPlatform::PushClick(WindowId window, int x, int y, MouseButton button) {
  PushMouseDown(window, x, y, button);
  PushMouseUp(window, x, y, button);
}

void HeadlessPlatform::PushDoubleClick(WindowId window, int x, int y) {
  // Four events are queued: press 1, release 1, then press and release with clicks 2.
  PushMouseDown(window, x, y, MouseButton::kLeft, 1);
  PushMouseUp(window, x, y);
  PushMouseDown(window, x, y, MouseButton::kLeft, 2);
  // SDL counts the release of the second click as its second click too.
  Push(Event::MouseUp(window, MouseButton::kLeft, x, y, /*clicks=*/2, /*modifiers=*/0));
}

void HeadlessPlatform::PushWheel(WindowId window, int wheel_y, int x, int y) {
  Push(Event::Wheel(window, wheel_y, x, y, /*modifiers=*/0));
}

void HeadlessPlatform::PushMouseLeave(WindowId window) { Push(Event::MouseLeave(window)); }

void HeadlessPlatform::PushClose(WindowId window) { Push(Event::CloseRequested(window)); }

void HeadlessPlatform::PushQuit() { Push(Event::Quit()); }

void HeadlessPlatform::PushAccessibleAction(WindowId window, AccessibleObject* object, int action) {
  Push(Event::AccessibleAction(window, object, action));
}

void HeadlessPlatform::ResizeByUser(WindowId window, int width, int height) {
  // Goes through the same path as SetClientSize, so a size equal to the current one, after
  // clamping, queues nothing.
  OnClientSizeSet(window, width, height);
}

void HeadlessPlatform::DeactivateByUser() {
  // No window gains the focus afterwards; ActiveWindow() reports 0.
  if (active_window_ == 0) return;
  Push(Event::FocusLost(active_window_));
  active_window_ = 0;
}

// Leaves script_exhausted_ as it is; the next wait on the empty queue sets it.
void HeadlessPlatform::ClearQueue() { queue_.clear(); }

// The new density applies to PixelsPerInch for every window without its own. Destroyed windows and
// windows that have a density of their own get no event.
void HeadlessPlatform::ChangePixelsPerInch(int pixels_per_inch) {
  pixels_per_inch_ = pixels_per_inch;
  for (const WindowId id : window_ids_) {
    const HeadlessWindowState& state = windows_.at(id);
    if (!state.destroyed && !state.pixels_per_inch.has_value()) {
      Push(Event::DensityChanged(id));
    }
  }
}

void HeadlessPlatform::SetWindowPixelsPerInch(WindowId window, int pixels_per_inch) {
  // at() throws std::out_of_range for an id that was never created.
  MutableWindowState(window).pixels_per_inch = pixels_per_inch;
  Push(Event::DensityChanged(window));
}

void HeadlessPlatform::SetWindowPixelsPerInch(WindowId window, int pixels_per_inch,
                                              ScreenRect suggested_bounds) {
  MutableWindowState(window).pixels_per_inch = pixels_per_inch;
  Push(Event::DensityChanged(window, suggested_bounds));
}

const HeadlessWindowState& HeadlessPlatform::WindowState(WindowId window) const {
  return windows_.at(window);
}

HeadlessWindowState& HeadlessPlatform::MutableWindowState(WindowId window) {
  return windows_.at(window);
}

void HeadlessPlatform::Activate(WindowId window) {
  // Re-activating the active window queues nothing. Otherwise FocusLost for the old window comes
  // before FocusGained for the new one, both due now.
  if (active_window_ == window) return;
  if (active_window_ != 0) Push(Event::FocusLost(active_window_));
  active_window_ = window;
  Push(Event::FocusGained(window));
}

void HeadlessPlatform::PassActivationOn(WindowId leaving) {
  // Only the window that is active hands activation on. If its owner is missing, hidden or
  // destroyed, no window stays active.
  if (active_window_ != leaving) return;
  active_window_ = 0;
  const std::optional<WindowId> owner = windows_.at(leaving).options.owner;
  if (owner.has_value()) {
    const auto found = windows_.find(*owner);
    if (found != windows_.end() && found->second.visible && !found->second.destroyed) {
      Activate(*owner);
    }
  }
}

void HeadlessPlatform::OnShow(WindowId window) {
  HeadlessWindowState& state = MutableWindowState(window);
  // show_count counts every call, but Exposed is queued only on the change from hidden to visible.
  // Activation happens in both cases.
  ++state.show_count;
  if (!state.visible) {
    state.visible = true;
    Push(Event::Exposed(window));
  }
  Activate(window);
}

void HeadlessPlatform::OnHide(WindowId window) {
  HeadlessWindowState& state = MutableWindowState(window);
  if (!state.visible) return;
  state.visible = false;
  // PassActivationOn clears active_window_ first, so activating the owner adds no second
  // FocusLost.
  if (active_window_ == window) {
    Push(Event::FocusLost(window));
    PassActivationOn(window);
  }
}

void HeadlessPlatform::OnRaise(WindowId window) {
  HeadlessWindowState& state = MutableWindowState(window);
  ++state.raise_count;
  // A hidden window can't take the focus, as on X11.
  if (state.visible) Activate(window);
}

void HeadlessPlatform::OnDestroy(WindowId window) {
  HeadlessWindowState& state = MutableWindowState(window);
  state.visible = false;
  state.destroyed = true;
  // A destroyed window hears nothing more, from the script or the desktop.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [window](const Scripted& scripted) {
                                return !scripted.to_active_window &&
                                       scripted.event.window == window;
                              }),
               queue_.end());
  // Runs after the purge, so the owner's FocusGained survives it.
  PassActivationOn(window);
}

void HeadlessPlatform::OnClientSizeSet(WindowId window, int width, int height) {
  // Like a real window: never smaller than a pixel, and every change of size reported,
  // whether the user or the application made it.
  HeadlessWindowState& state = MutableWindowState(window);
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The check runs after clamping, so asking a 1 x 1 window for 0 x 0 is no change and adds no
  // size_changes.
  if (width == state.width && height == state.height) return;
  state.width = width;
  state.height = height;
  ++state.size_changes;
  Push(Event::Resized(window, width, height));
}

}  // namespace platform
