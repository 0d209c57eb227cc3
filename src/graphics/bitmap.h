#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_order.h"
#include "graphics/geometry.h"

namespace graphics {

// How a bitmap's pixels cover what lies beneath them when it is drawn.
enum class Transparency : std::uint8_t {
  kOpaque,   // every pixel covers what lies beneath; alpha is not looked at
  kMasked,   // pixels of alpha 0 leave what lies beneath, all others cover it
  kBlended,  // each pixel is laid over what lies beneath by its alpha
};

// A picture ready to be drawn: rows top to bottom without padding, four bytes a pixel in
// the canvas's order (B, G, R, A, which read as a little-endian word is a Color). The
// pixels are kept as bytes so that a decoder's output becomes a bitmap without a copy.
struct Bitmap {
  int width = 0;
  int height = 0;
  Transparency transparency = Transparency::kOpaque;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool Empty() const { return pixels.empty(); }
  // The pixel at column `x` and row `y`, both inside the bitmap.
  Color Pixel(int x, int y) const {
    return base::ReadLittleEndian32(&pixels[(static_cast<std::size_t>(y) * width + x) * 4]);
  }
};

}  // namespace graphics
