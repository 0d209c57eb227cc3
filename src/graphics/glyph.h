#pragma once

#include <cstdint>
#include <vector>

namespace graphics {

// One rendered glyph, as every font backend hands it to Canvas::DrawText: an 8-bit
// coverage bitmap (0 none, 255 full) placed relative to the pen on the baseline, and the
// pen's advance in whole pixels. A glyph that has no ink (a space, or one that couldn't be
// rendered) has no rows, and still advances.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, row by row
};

}  // namespace graphics
