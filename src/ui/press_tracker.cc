#include "ui/press_tracker.h"

#include <utility>

namespace ui {

using platform::MouseButton;

PressTracker::PressTracker(TControl& control, std::function<void()> on_press)
    : control_(control), on_press_(std::move(on_press)) {}

PressTracker::~PressTracker() { StopRepeat(); }

void PressTracker::SetAutoRepeat(int delay_ms, int interval_ms) {
  repeat_delay_ms_ = delay_ms;
  repeat_interval_ms_ = interval_ms;
}

FaceState PressTracker::Face() const {
  if (Down()) return FaceState::kPressed;
  // A button held with the pointer off it looks as if the pointer were elsewhere.
  if (hot_ && !mouse_held_) return FaceState::kHot;
  return FaceState::kNormal;
}

void PressTracker::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  control_.Invalidate();
}

void PressTracker::MouseDown(MouseButton button, bool over) {
  // The second click of a double click arrives here like any other and starts a press of
  // its own.
  if (button != MouseButton::kLeft || mouse_held_) return;
  mouse_held_ = true;
  pointer_over_ = over;
  hot_ = over;
  control_.Invalidate();
  ControlHost* host = control_.Host();
  if (repeat_interval_ms_ > 0 && host != nullptr) {
    repeat_timer_ = host->StartTimer(repeat_delay_ms_, repeat_interval_ms_, [this] { OnRepeat(); });
  }
}

void PressTracker::MouseUp(MouseButton button, bool over) {
  if (button != MouseButton::kLeft || !mouse_held_) return;
  StopRepeat();
  mouse_held_ = false;
  pointer_over_ = false;
  hot_ = over;
  control_.Invalidate();
  if (over) on_press_();
}

void PressTracker::PointerMoved(bool over) {
  if (mouse_held_ && over != pointer_over_) {
    pointer_over_ = over;
    control_.Invalidate();
  }
  SetHot(over);
}

void PressTracker::PointerLeft() {
  if (!mouse_held_) SetHot(false);
}

void PressTracker::Abandon() {
  if (!mouse_held_) return;
  StopRepeat();
  mouse_held_ = false;
  pointer_over_ = false;
  control_.Invalidate();
}

void PressTracker::SpaceDown() {
  if (space_held_) return;
  space_held_ = true;
  control_.Invalidate();
}

bool PressTracker::SpaceUp() {
  if (!space_held_) return false;
  space_held_ = false;
  control_.Invalidate();
  on_press_();
  return true;
}

void PressTracker::StopRepeat() {
  if (repeat_timer_ && control_.Host() != nullptr) control_.Host()->StopTimer(*repeat_timer_);
  repeat_timer_.reset();
}

void PressTracker::OnRepeat() {
  // Off the button the presses pause; the timer keeps its rhythm for when the pointer
  // comes back.
  if (mouse_held_ && pointer_over_) on_press_();
}

}  // namespace ui
