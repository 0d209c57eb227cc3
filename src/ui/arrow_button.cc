/*
 * Paints the arrow on the face that the press tracker reports and feeds the tracker left-button
 * presses and releases; the tracker is given `on_press` at construction.
 */
#include "ui/arrow_button.h"

#include <utility>

#include "ui/theme.h"

namespace ui {

TArrowButton::TArrowButton(graphics::Canvas::Direction direction, std::function<void()> on_press,
                           std::function<void(const MouseEvent&)> on_left_down)
    : direction_(direction),
      on_left_down_(std::move(on_left_down)),
      press_(*this, std::move(on_press)) {}

void TArrowButton::Paint(graphics::Canvas& canvas) {
  DrawSpinButton(canvas, BoundsRect(), direction_, press_.Face());
}

void TArrowButton::MouseDown(const MouseEvent& event) {
  // A left press that arrives while one is still held is ignored, so on_left_down runs once per
  // hold.
  if (event.button != platform::MouseButton::kLeft || press_.MouseHeld()) return;
  if (on_left_down_) on_left_down_(event);
  press_.MouseDown(event.button);
}

void TArrowButton::MouseUp(const MouseEvent& event) { press_.MouseUp(event.button); }

}  // namespace ui
