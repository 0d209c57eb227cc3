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
  if (Hot() && !mouse_held_) return FaceState::kHot;
  return FaceState::kNormal;
}

void PressTracker::MouseDown(MouseButton button) {
  // The second click of a double click arrives here like any other and starts a press of
  // its own.
  if (button != MouseButton::kLeft || mouse_held_) return;
  mouse_held_ = true;
  control_.Invalidate();
  ControlHost* host = control_.Host();
  if (repeat_interval_ms_ > 0 && host != nullptr) {
    repeat_timer_ = host->StartTimer(repeat_delay_ms_, repeat_interval_ms_, [this] { OnRepeat(); });
  }
}

void PressTracker::MouseUp(MouseButton button) {
  if (button != MouseButton::kLeft || !mouse_held_) return;
  StopRepeat();
  mouse_held_ = false;
  control_.Invalidate();
  // The window settles the hover on the release's position before the release arrives.
  if (Hot()) on_press_();
}

void PressTracker::Abandon() {
  if (!mouse_held_) return;
  StopRepeat();
  mouse_held_ = false;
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
  if (mouse_held_ && Hot()) on_press_();
}

}  // namespace ui
