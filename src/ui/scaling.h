#pragma once

#include "graphics/geometry.h"

namespace ui {

// a * b / c with a 64-bit intermediate, rounded to the nearest integer, halves away from
// zero, as the desktop's own MulDiv does. Returns -1 when `c` is 0 or the result does not
// fit an int, the same signal the system gives; sizes never come near those limits.
int MulDiv(int a, int b, int c);

// Scales a rectangle by n / d edge by edge: the new left and top are the scaled left and
// top, the new right and bottom the scaled right and bottom. Scaling the edges rather
// than the sizes keeps rectangles that touch at one density touching at every other.
graphics::Rect ScaleRect(const graphics::Rect& rect, int n, int d);

}  // namespace ui
