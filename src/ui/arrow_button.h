#pragma once

#include <functional>

#include "graphics/canvas.h"
#include "ui/control.h"
#include "ui/press_tracker.h"

namespace ui {

// One of the number field's arrow buttons: a part of the field that shows an arrow on a
// button face and presses as any button does, repeating while held. It takes no focus: a
// press on it gives the focus to the field it belongs to.
class TArrowButton : public TControl {
 public:
  // `on_press` runs for every press; `on_left_down` runs when the left button goes down on
  // it, before the press starts, with the event (whether it brought the focus).
  TArrowButton(graphics::Canvas::Direction direction, std::function<void()> on_press,
               std::function<void(const MouseEvent&)> on_left_down);

  // While held, the button presses `delay_ms` after going down, then every `interval_ms`.
  void SetAutoRepeat(int delay_ms, int interval_ms) { press_.SetAutoRepeat(delay_ms, interval_ms); }
  // The left mouse button went down on it and hasn't come up yet.
  bool Held() const { return press_.MouseHeld(); }
  // The face shows it held down: held, with the pointer over it.
  bool ShownPressed() const { return press_.Down(); }
  FaceState Face() const { return press_.Face(); }

  void Paint(graphics::Canvas& canvas) override;
  void MouseDown(const MouseEvent& event) override;
  void MouseUp(const MouseEvent& event) override;
  void MouseEnter() override { press_.HoverChanged(); }
  void MouseLeave() override { press_.HoverChanged(); }
  // The window took the mouse away: the press ends without its release step.
  void CaptureLost() override { press_.Abandon(); }

 private:
  graphics::Canvas::Direction direction_;
  std::function<void(const MouseEvent&)> on_left_down_;
  PressTracker press_;
};

}  // namespace ui
