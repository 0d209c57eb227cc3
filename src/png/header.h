#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace png {

// Colour types of the PNG standard.
enum ColorType : std::uint8_t {
  kGrey = 0,
  kTruecolor = 2,
  kIndexed = 3,
  kGreyAlpha = 4,
  kTruecolorAlpha = 6,
};

// The picture's header (IHDR), tested against the limits the reader accepts.
struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  ColorType color_type = kGrey;
  bool interlaced = false;

  int Channels() const;
  unsigned BitsPerPixel() const { return static_cast<unsigned>(Channels()) * bit_depth; }
  // Bytes per complete pixel, at least 1: the distance the row filters look back.
  unsigned FilterStride() const { return BitsPerPixel() < 8 ? 1 : BitsPerPixel() / 8; }
  // Bytes of one unfiltered row of `pixels` pixels, without its filter-type byte.
  std::size_t RowBytes(std::uint32_t pixels) const {
    return (std::size_t{pixels} * BitsPerPixel() + 7) / 8;
  }
};

// Reads IHDR's 13 data bytes, failing on the first value outside the accepted limits.
Header ParseHeader(std::span<const std::uint8_t> data);

}  // namespace png
