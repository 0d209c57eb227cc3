#pragma once

#include <functional>
#include <optional>

#include "platform/input.h"
#include "ui/control.h"
#include "ui/theme.h"

namespace ui {

// The state of one push button, or of a part of a control that acts as one (an arrow
// button of the number field): whether the left mouse button or Space holds it down, and
// when that makes a press. Whether the pointer is over the button is its control's hover
// (TControl::Hovered), as the window decides it. The control that owns it passes on its
// mouse buttons, keys and hover changes, and paints the face that `Face` names.
//
// A mouse press is one left button going down over the button and coming up over it;
// in between the pointer may leave and come back, as the window keeps the mouse with
// the control while a button is held and shows it hovered only while the pointer is over
// it. A press by Space is Space going down, then coming up. On request a held button also
// presses on its own, as arrow buttons repeat.
class PressTracker {
 public:
  // `control` is repainted whenever the face may change and lends its window's timers;
  // `on_press` runs for every press, after the state is settled, so that a failure
  // escaping it leaves the button released.
  PressTracker(TControl& control, std::function<void()> on_press);
  ~PressTracker();
  PressTracker(const PressTracker&) = delete;
  PressTracker& operator=(const PressTracker&) = delete;

  // While held down by the mouse, the button presses `delay_ms` after going down and
  // then every `interval_ms`, as long as the pointer is over it at the time; the release
  // over it presses once more.
  void SetAutoRepeat(int delay_ms, int interval_ms);

  // The mouse buttons going down on the control and coming up while it holds the mouse;
  // the window settles the hover before each arrives. Other buttons than the left one are
  // ignored, as is a second press while one is held.
  void MouseDown(platform::MouseButton button);
  void MouseUp(platform::MouseButton button);
  // The control's hover changed (its MouseEnter or MouseLeave): the face may change.
  void HoverChanged() { control_.Invalidate(); }
  // The press in progress, by the mouse, ends without pressing: the window took the
  // mouse away, or the owner gave up the focus.
  void Abandon();

  // Space going down starts a press; its release, after no Abandon or ForgetSpace,
  // presses. Returns whether the release pressed.
  void SpaceDown();
  bool SpaceUp();
  // A Space held while the owner had the focus presses nothing once the focus is gone.
  void ForgetSpace() { space_held_ = false; }

  // Whether the pointer is over the button.
  bool Hot() const { return control_.Hovered(); }
  // The left mouse button went down over the button and hasn't come up yet.
  bool MouseHeld() const { return mouse_held_; }
  // Whether the face shows the button held down: by the mouse with the pointer over it,
  // or by Space.
  bool Down() const { return (mouse_held_ && control_.Hovered()) || space_held_; }
  FaceState Face() const;

 private:
  void StopRepeat();
  void OnRepeat();

  TControl& control_;
  std::function<void()> on_press_;
  bool mouse_held_ = false;
  bool space_held_ = false;
  int repeat_delay_ms_ = 0;
  int repeat_interval_ms_ = 0;
  std::optional<TimerId> repeat_timer_;
};

}  // namespace ui
