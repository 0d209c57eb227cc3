#pragma once

#include "graphics/canvas.h"
#include "graphics/geometry.h"
#include "ui/control.h"

namespace ui {

// The stop sign of failure boxes: a red disc with a white X, anti-aliased over what lies
// beneath, filling the square `r` (the canvas's clip is honoured).
void DrawStopIcon(graphics::Canvas& canvas, const graphics::Rect& r);

inline constexpr graphics::Color kStopIconRed = graphics::Rgb(232, 17, 35);

// The stop sign as a control of a window, filling its square box. It only shows
// something: the pointer acts on what lies beneath it.
class TStopIcon : public TControl {
 public:
  void Paint(graphics::Canvas& canvas) override { DrawStopIcon(canvas, BoundsRect()); }
  bool TakesMouseInput() const override { return false; }
};

}  // namespace ui
