#include "graphics/pixel_ops.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace graphics {
namespace {

constexpr Color kAlphaMask = 0xFF000000u;

inline Color LoadPixel(const std::uint8_t* p) {
  Color c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

// Rows handed to the row operations may be a picture's own bytes; reading them through
// memcpy is valid whatever type the storage has.
inline Color LoadColor(const Color* p) {
  Color c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

#ifdef __SSE2__
// Four pixels of a row, which may lie in a bitmap's bytes: read and written without
// regard to alignment.
inline __m128i Load4(const Color* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(Color* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// The alpha byte of each of four pixels.
inline __m128i AlphaMask4() { return _mm_set1_epi32(static_cast<int>(kAlphaMask)); }
#endif

template <bool kOpaque>
void GatherRowT(const std::uint8_t* src_row, const std::uint32_t* map, int n, Color* out) {
  int k = 0;
#ifdef __SSE2__
  // Four independent loads per store keep the loads in flight together.
  const __m128i alpha = _mm_set1_epi32(kOpaque ? static_cast<int>(kAlphaMask) : 0);
  for (; k + 4 <= n; k += 4) {
    const __m128i v = _mm_set_epi32(
        static_cast<int>(LoadPixel(src_row + static_cast<std::size_t>(map[k + 3]) * 4)),
        static_cast<int>(LoadPixel(src_row + static_cast<std::size_t>(map[k + 2]) * 4)),
        static_cast<int>(LoadPixel(src_row + static_cast<std::size_t>(map[k + 1]) * 4)),
        static_cast<int>(LoadPixel(src_row + static_cast<std::size_t>(map[k]) * 4)));
    Store4(out + k, _mm_or_si128(v, alpha));
  }
#endif
  for (; k < n; ++k) {
    Color c = LoadPixel(src_row + static_cast<std::size_t>(map[k]) * 4);
    if constexpr (kOpaque) c |= kAlphaMask;
    out[k] = c;
  }
}

#ifdef __SSE2__
// Div255 on eight 16-bit lanes; every lane holds a product of two 8-bit values, so
// x + 1 + (x >> 8) stays below 65536.
inline __m128i Div255Epi16(__m128i x) {
  const __m128i t = _mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8));
  return _mm_srli_epi16(t, 8);
}

// Blends two pixels widened to 16-bit lanes (B, G, R, A, B, G, R, A).
inline __m128i BlendWide(__m128i d, __m128i s) {
  __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(Div255Epi16(_mm_mullo_epi16(d, inv)), Div255Epi16(_mm_mullo_epi16(s, a)));
}
#endif

}  // namespace

void GatherRow(const std::uint8_t* src_row, const std::uint32_t* map, int n, Color* out,
               Opacity opacity) {
  opacity == Opacity::kForceOpaque ? GatherRowT<true>(src_row, map, n, out)
                                   : GatherRowT<false>(src_row, map, n, out);
}

void BlendRowScalar(Color* dst, const Color* src, int n) {
  for (int k = 0; k < n; ++k) {
    const Color s = LoadColor(src + k);
    const std::uint32_t a = s >> 24;
    if (a == 255) {
      dst[k] = s;
    } else if (a != 0) {
      const Color d = dst[k];
      const std::uint32_t ia = 255 - a;
      const std::uint32_t r = Div255(RedOf(d) * ia) + Div255(RedOf(s) * a);
      const std::uint32_t g = Div255(GreenOf(d) * ia) + Div255(GreenOf(s) * a);
      const std::uint32_t b = Div255(BlueOf(d) * ia) + Div255(BlueOf(s) * a);
      dst[k] = kAlphaMask | (r << 16) | (g << 8) | b;
    } else {
      dst[k] |= kAlphaMask;
    }
  }
}

void BlendRow(Color* dst, const Color* src, int n) {
  int k = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = AlphaMask4();
  for (; k + 4 <= n; k += 4) {
    const __m128i s = Load4(src + k);
    const __m128i sa = _mm_and_si128(s, alpha);
    // Runs of fully opaque or fully transparent pixels are common in pictures with an
    // alpha channel; they need no arithmetic, and the formula gives s or d for them.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha)) == 0xFFFF) {
      Store4(dst + k, s);
      continue;
    }
    const __m128i d = Load4(dst + k);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) {
      Store4(dst + k, _mm_or_si128(d, alpha));
      continue;
    }
    const __m128i lo = BlendWide(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i hi = BlendWide(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    Store4(dst + k, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
#endif
  BlendRowScalar(dst + k, src + k, n - k);
}

void MaskedCopyRowScalar(Color* dst, const Color* src, int n) {
  for (int k = 0; k < n; ++k) {
    const Color s = LoadColor(src + k);
    if ((s & kAlphaMask) != 0) dst[k] = s | kAlphaMask;
  }
}

void CopyRowOpaque(Color* dst, const Color* src, int n) {
  int k = 0;
#ifdef __SSE2__
  for (; k + 4 <= n; k += 4) Store4(dst + k, _mm_or_si128(Load4(src + k), AlphaMask4()));
#endif
  for (; k < n; ++k) dst[k] = LoadColor(src + k) | kAlphaMask;
}

void MaskedCopyRow(Color* dst, const Color* src, int n) {
  int k = 0;
#ifdef __SSE2__
  const __m128i alpha = AlphaMask4();
  for (; k + 4 <= n; k += 4) {
    const __m128i s = Load4(src + k);
    // Where a pixel's alpha is 0 the destination stays; elsewhere the pixel goes in opaque.
    const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), _mm_setzero_si128());
    const __m128i d = Load4(dst + k);
    Store4(dst + k,
           _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, _mm_or_si128(s, alpha))));
  }
#endif
  MaskedCopyRowScalar(dst + k, src + k, n - k);
}

void BlendCoverageRow(Color* dst, const std::uint8_t* coverage, int n, Color color) {
  const Color opaque = color | kAlphaMask;
  for (int k = 0; k < n; ++k) {
    const std::uint32_t c = coverage[k];
    if (c == 0) continue;
    dst[k] = c == 255 ? opaque : BlendPixel(dst[k], (opaque & 0x00FFFFFFu) | (c << 24));
  }
}

}  // namespace graphics
