#pragma once

// Row operations behind Canvas::DrawImage and the other blending primitives. They are
// kept apart from the canvas so that tests can check the vector code against the plain
// formula for every input.

#include <cstdint>

#include "graphics/geometry.h"

namespace graphics {

// The integer quotient x / 255, exact for every x from 0 to 65534 (and so for every
// product of two 8-bit values), without a division.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One colour channel of a picture pixel of alpha `a` and sample `s` laid over `d`,
// exactly as drawing by transparency defines it: each term is divided and cut on its
// own, so a = 0 gives d and a = 255 gives s.
constexpr std::uint8_t BlendChannel(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  return static_cast<std::uint8_t>(d * (255 - a) / 255 + s * a / 255);
}

// `src` (0xAARRGGBB with its own alpha) laid over the opaque `dst` by BlendChannel; the
// result is opaque.
constexpr Color BlendPixel(Color dst, Color src) {
  const std::uint32_t a = src >> 24;
  return Rgb(BlendChannel(RedOf(dst), RedOf(src), a), BlendChannel(GreenOf(dst), GreenOf(src), a),
             BlendChannel(BlueOf(dst), BlueOf(src), a));
}

// out[k] = the pixel at index map[k] of `src_row`, a row of a bitmap's pixel bytes. With
// kForceOpaque the alpha of every result is forced to 255.
enum class Opacity : std::uint8_t { kKeepAlpha, kForceOpaque };
void GatherRow(const std::uint8_t* src_row, const std::uint32_t* map, int n, Color* out,
               Opacity opacity);

// In the row operations below `src` may point into a bitmap's pixel bytes; it is read
// without regard to alignment.

// dst[k] = src[k] made opaque.
void CopyRowOpaque(Color* dst, const Color* src, int n);

// dst[k] = src[k] laid over dst[k] by BlendPixel. BlendRow uses SSE2 where the compiler
// targets it; both give identical results.
void BlendRow(Color* dst, const Color* src, int n);
void BlendRowScalar(Color* dst, const Color* src, int n);

// dst[k] = src[k] made opaque, except where src[k] has alpha 0: there dst[k] stays.
void MaskedCopyRow(Color* dst, const Color* src, int n);
void MaskedCopyRowScalar(Color* dst, const Color* src, int n);

// dst[k] = `color` laid over dst[k] with the coverage coverage[k] (0 to 255) as alpha.
void BlendCoverageRow(Color* dst, const std::uint8_t* coverage, int n, Color color);

}  // namespace graphics
