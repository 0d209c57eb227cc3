#pragma once

#include <array>
#include <cstdint>

#include "png/decoder.h"
#include "png/header.h"

namespace png {

// What the ancillary and palette chunks say about turning samples into colours.
struct ColorInfo {
  std::array<std::uint8_t, 768> palette{};  // PLTE: red, green, blue per entry
  int palette_entries = 0;
  bool has_transparency = false;                  // a tRNS chunk came before the image data
  std::array<std::uint8_t, 256> palette_alpha{};  // tRNS of a palette picture
  int alpha_entries = 0;
  std::uint16_t transparent_color[3] = {0, 0, 0};  // tRNS of grey ([0]) or truecolour
  std::uint32_t gamma = 0;                         // gAMA value; 0 for none
};

// Turns one unfiltered row of raw samples into output pixels (four 8-bit bytes each, in the
// requested order) in one pass: 16-bit samples reduced to their high byte, small grey
// samples scaled to 8 bits, palette looked up, gamma applied to colour, alpha made.
class RowConverter {
 public:
  RowConverter(const Header& header, const ColorInfo& info, PixelOrder order);

  TPngTransparencyMode Mode() const { return mode_; }
  // The tRNS colour reduced to 8 bits, for ptmBit pictures.
  const std::uint8_t* TransparentRgb() const { return transparent_rgb_; }

  // Converts `pixels` pixels from `row` into `out` (pixels * 4 bytes). Fails with
  // kPaletteIndex when a pixel refers past the end of the palette.
  void Convert(const std::uint8_t* row, std::uint32_t pixels, std::uint8_t* out) const {
    convert_(*this, row, pixels, out);
  }

 private:
  // The conversions, one per layout of raw samples, live in the implementation.
  friend struct RowKernels;
  using ConvertFn = void (*)(const RowConverter&, const std::uint8_t*, std::uint32_t,
                             std::uint8_t*);

  // Output pixel per raw value, for palette and grey pictures (grey 16 uses the high byte).
  alignas(16) std::uint8_t lookup_[256][4] = {};
  // Raw values from this one on are past the end of the palette.
  unsigned index_limit_ = 256;
  std::array<std::uint8_t, 256> gamma_{};
  // The tRNS colour as compared with raw samples (high bytes for 16-bit pictures).
  std::uint16_t key_[3] = {0, 0, 0};
  ConvertFn convert_ = nullptr;
  TPngTransparencyMode mode_ = ptmNone;
  std::uint8_t transparent_rgb_[3] = {0, 0, 0};
};

[[noreturn]] void FailPaletteIndex(unsigned index, unsigned entries);

}  // namespace png
