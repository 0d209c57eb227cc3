#pragma once

#include "graphics/canvas.h"
#include "graphics/geometry.h"

namespace ui {

// The stop sign of failure boxes: a red disc with a white X, anti-aliased over what lies
// beneath, filling the square `r` (the canvas's clip is honoured).
void DrawStopIcon(graphics::Canvas& canvas, const graphics::Rect& r);

inline constexpr graphics::Color kStopIconRed = graphics::Rgb(232, 17, 35);

}  // namespace ui
