/*
 * Converts unfiltered PNG rows into 4-byte output pixels in RGBA or BGRA order. The RowConverter
 * constructor does the per-picture work once: it builds the gamma table, fills a lookup of
 * ready-made output pixels for palette and grey pictures, and sets the transparency mode and key.
 * It then picks one RowKernels function into convert_, specialised by depth, gamma, colour key and
 * red position, so converting a row needs no per-pixel tests of these options. Where the build and
 * processor allow, plain 8-bit grey and truecolour get vector kernels instead.
 */
#include "png/row_converter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "png/error.h"
#include "png/gamma.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
// Set where the compiler may assume SSE2, so PlainGrey is built and chosen with no run-time test.
#define PNG_CONVERT_SSE2 1
#include <emmintrin.h>
#endif
// Byte shuffles need SSSE3, which not every x86-64 machine has: GCC and Clang compile that
// version for it alone and the reader uses it only where the processor reports it.
#if defined(__GNUC__) && defined(__x86_64__)
#define PNG_CONVERT_SSSE3 1
#include <tmmintrin.h>
#endif

namespace png {

// The message names the highest index found in the row; a row holding index 7 against a 5-entry
// palette reports entry 7 of 5 colours.
void FailPaletteIndex(unsigned index, unsigned entries) {
  Fail(ErrorCode::kPaletteIndex, "The PNG picture is damaged: a pixel refers to palette entry " +
                                     std::to_string(index) + ", past the end of its palette of " +
                                     std::to_string(entries) + " colours.");
}

// kRed is the byte position of red in an output pixel: 0 for RGBA, 2 for BGRA; blue takes
// the other one. Green and alpha sit at 1 and 3 in both orders.
struct RowKernels {
  static void Put(std::uint8_t* out, int red_at, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a) {
    // With red_at 0 the bytes are r, g, b, a; with red_at 2 they are b, g, r, a.
    out[red_at] = r;
    out[1] = g;
    out[2 - red_at] = b;
    out[3] = a;
  }

  // Palette and grey pictures: each raw value (the high byte of a 16-bit sample) selects a
  // ready-made output pixel.
  template <int kDepth, bool kCheck>
  static void Indexed(const RowConverter& c, const std::uint8_t* row, std::uint32_t pixels,
                      std::uint8_t* out) {
    // Indexes are checked once per row, through the largest one seen, rather than at every pixel;
    // the pixels of a bad row are written before the failure is raised.
    unsigned max_index = 0;
    if constexpr (kDepth >= 8) {
      // For 16-bit grey the step is 2, and only the first byte is used, which is the high byte of
      // the big-endian sample.
      constexpr std::size_t kStep = kDepth / 8;
      for (std::uint32_t i = 0; i < pixels; ++i) {
        const std::uint8_t v = row[i * kStep];
        if constexpr (kCheck) max_index = std::max<unsigned>(max_index, v);
        std::memcpy(out + std::size_t{i} * 4, c.lookup_[v], 4);
      }
    } else {
      constexpr int kPerByte = 8 / kDepth;
      constexpr unsigned kMask = (1u << kDepth) - 1;
      std::uint32_t i = 0;
      for (; i + kPerByte <= pixels; i += kPerByte) {
        const unsigned byte = *row++;
        for (int k = 0; k < kPerByte; ++k) {
          // The leftmost pixel sits in the high bits: the 2-bit byte 11100100 gives 3, 2, 1, 0.
          const unsigned v = (byte >> (8 - kDepth * (k + 1))) & kMask;
          if constexpr (kCheck) max_index = std::max(max_index, v);
          std::memcpy(out, c.lookup_[v], 4);
          out += 4;
        }
      }
      // A row whose width isn't a multiple of kPerByte ends in a partly used byte: a 1-bit row of
      // 10 pixels takes 8 pixels from its first byte and 2 from the top of the second.
      if (i < pixels) {
        const unsigned byte = *row;
        for (int k = 0; i < pixels; ++i, ++k) {
          const unsigned v = (byte >> (8 - kDepth * (k + 1))) & kMask;
          if constexpr (kCheck) max_index = std::max(max_index, v);
          std::memcpy(out, c.lookup_[v], 4);
          out += 4;
        }
      }
    }
    if constexpr (kCheck) {
      // index_limit_ is the palette length, so index 5 already fails against a 5-entry palette.
      if (max_index >= c.index_limit_) FailPaletteIndex(max_index, c.index_limit_);
    }
  }

  template <int kBytes, bool kGamma>
  static void GreyAlpha(const RowConverter& c, const std::uint8_t* row, std::uint32_t pixels,
                        std::uint8_t* out) {
    // With kBytes 2, grey and alpha each take the high byte of their 16-bit sample, and alpha is
    // never gamma-mapped. Grey fills all three colour bytes, so the pixel order needs no template
    // argument.
    for (std::uint32_t i = 0; i < pixels; ++i, row += 2 * kBytes, out += 4) {
      std::uint8_t grey = row[0];
      if constexpr (kGamma) grey = c.gamma_[grey];
      out[0] = out[1] = out[2] = grey;
      out[3] = row[kBytes];
    }
  }

  template <int kBytes, bool kGamma, bool kKey, int kRed>
  static void Truecolor(const RowConverter& c, const std::uint8_t* row, std::uint32_t pixels,
                        std::uint8_t* out) {
    for (std::uint32_t i = 0; i < pixels; ++i, row += 3 * kBytes, out += 4) {
      std::uint8_t r = row[0];
      std::uint8_t g = row[kBytes];
      std::uint8_t b = row[2 * kBytes];
      std::uint8_t a = 255;
      // For 16-bit samples both sides of the comparison are high bytes, since key_ keeps only the
      // high byte of each tRNS value.
      if constexpr (kKey) {
        // The transparent colour is compared with the samples before gamma.
        if (r == c.key_[0] && g == c.key_[1] && b == c.key_[2]) a = 0;
      }
      if constexpr (kGamma) {
        r = c.gamma_[r];
        g = c.gamma_[g];
        b = c.gamma_[b];
      }
      Put(out, kRed, r, g, b, a);
    }
  }

  template <int kBytes, bool kGamma, int kRed>
  static void TruecolorAlpha(const RowConverter& c, const std::uint8_t* row, std::uint32_t pixels,
                             std::uint8_t* out) {
    if constexpr (kBytes == 1 && !kGamma && kRed == 0) {
      // 8-bit RGBA without gamma already has the output layout, so the row is copied whole.
      std::memcpy(out, row, std::size_t{pixels} * 4);
    } else if constexpr (kBytes == 1 && !kGamma && std::endian::native == std::endian::little) {
      // Swapping red and blue within each 32-bit pixel; the compiler turns this into
      // vector code.
      for (std::uint32_t i = 0; i < pixels; ++i) {
        std::uint32_t v;
        std::memcpy(&v, row + std::size_t{i} * 4, 4);
        // Read little-endian, red is the low byte and blue is bits 16 to 23: the bytes 10 20 30 40
        // give v = 0x40302010, which becomes 0x40102030 and is stored as 30 20 10 40.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(out + std::size_t{i} * 4, &v, 4);
      }
    } else {
      for (std::uint32_t i = 0; i < pixels; ++i, row += 4 * kBytes, out += 4) {
        std::uint8_t r = row[0];
        std::uint8_t g = row[kBytes];
        std::uint8_t b = row[2 * kBytes];
        if constexpr (kGamma) {
          r = c.gamma_[r];
          g = c.gamma_[g];
          b = c.gamma_[b];
        }
        // Alpha is the high byte of a 16-bit sample, like the colours, but it skips the gamma
        // table.
        Put(out, kRed, r, g, b, row[3 * kBytes]);
      }
    }
  }

#if PNG_CONVERT_SSE2
  // 8-bit grey, opaque, without gamma: each sample becomes a pixel of three copies and 255.
  static void PlainGrey(const RowConverter&, const std::uint8_t* row, std::uint32_t pixels,
                        std::uint8_t* out) {
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    std::uint32_t i = 0;
    for (; i + 16 <= pixels; i += 16, row += 16, out += 64) {
      const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
      // Pairing grey with itself gives g g, and pairing it with the opaque vector gives g FF.
      // Interleaving those 16-bit pairs yields g g g FF for each of the 16 pixels, which is 64
      // output bytes per step.
      const __m128i pairs_low = _mm_unpacklo_epi8(grey, grey);
      const __m128i pairs_high = _mm_unpackhi_epi8(grey, grey);
      const __m128i alpha_low = _mm_unpacklo_epi8(grey, opaque);
      const __m128i alpha_high = _mm_unpackhi_epi8(grey, opaque);
      auto* o = reinterpret_cast<__m128i*>(out);
      _mm_storeu_si128(o, _mm_unpacklo_epi16(pairs_low, alpha_low));
      _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(pairs_low, alpha_low));
      _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(pairs_high, alpha_high));
      _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(pairs_high, alpha_high));
    }
    // The last width % 16 pixels, or every pixel of a row narrower than 16, are converted one at a
    // time.
    for (; i < pixels; ++i, ++row, out += 4) out[0] = out[1] = out[2] = row[0], out[3] = 255;
  }
#endif

#if PNG_CONVERT_SSSE3
  // 8-bit truecolour, opaque, without gamma: 16 pixels at a time, reordered by byte shuffles
  // (on machines that have them).
  template <int kRed>
  __attribute__((target("ssse3"))) static void PlainTruecolorSsse3(const RowConverter&,
                                                                   const std::uint8_t* row,
                                                                   std::uint32_t pixels,
                                                                   std::uint8_t* out) {
    // Output byte k of four pixels takes input byte kShuffle[k]; -1 makes a zero, to which
    // the alpha is added.
    const int r = kRed == 0 ? 0 : 2, b = 2 - r;
    // Each 32-bit output lane takes red, green and blue from one 3-byte input pixel. The -1
    // entries leave byte 3 zero, and the OR with alpha then puts 255 there.
    const __m128i shuffle = _mm_setr_epi8(
        static_cast<char>(r), 1, static_cast<char>(b), -1, static_cast<char>(3 + r), 4,
        static_cast<char>(3 + b), -1, static_cast<char>(6 + r), 7, static_cast<char>(6 + b), -1,
        static_cast<char>(9 + r), 10, static_cast<char>(9 + b), -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::uint32_t i = 0;
    // Each load takes 16 bytes but uses 12; the last group stops where 16 bytes still fit.
    for (; i + 16 <= pixels && (pixels - i) * 3 >= 52; i += 16, row += 48, out += 64) {
      auto* o = reinterpret_cast<__m128i*>(out);
      for (int k = 0; k < 4; ++k) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 12 * k));
        _mm_storeu_si128(o + k, _mm_or_si128(_mm_shuffle_epi8(in, shuffle), alpha));
      }
    }
    for (; i < pixels; ++i, row += 3, out += 4) Put(out, kRed, row[0], row[1], row[2], 255);
  }
#endif

  template <int kRed>
  static RowConverter::ConvertFn Pick(const Header& h, bool gamma, bool key, bool check) {
    const bool wide = h.bit_depth == 16;
    switch (h.color_type) {
      case kGrey:
      case kIndexed:
        switch (h.bit_depth) {
          case 1:
            return check ? &Indexed<1, true> : &Indexed<1, false>;
          case 2:
            return check ? &Indexed<2, true> : &Indexed<2, false>;
          case 4:
            return check ? &Indexed<4, true> : &Indexed<4, false>;
          case 8:
            return check ? &Indexed<8, true> : &Indexed<8, false>;
          default:
            // Only 16-bit grey reaches this case, because indexed pictures never have depth 16.
            // Its lookup covers all 256 high bytes, so no check is needed.
            return &Indexed<16, false>;
        }
      case kGreyAlpha:
        if (wide) return gamma ? &GreyAlpha<2, true> : &GreyAlpha<2, false>;
        return gamma ? &GreyAlpha<1, true> : &GreyAlpha<1, false>;
      case kTruecolor:
        if (wide) {
          if (gamma)
            return key ? &Truecolor<2, true, true, kRed> : &Truecolor<2, true, false, kRed>;
          return key ? &Truecolor<2, false, true, kRed> : &Truecolor<2, false, false, kRed>;
        }
        if (gamma) return key ? &Truecolor<1, true, true, kRed> : &Truecolor<1, true, false, kRed>;
        return key ? &Truecolor<1, false, true, kRed> : &Truecolor<1, false, false, kRed>;
      case kTruecolorAlpha:
        if (wide) return gamma ? &TruecolorAlpha<2, true, kRed> : &TruecolorAlpha<2, false, kRed>;
        return gamma ? &TruecolorAlpha<1, true, kRed> : &TruecolorAlpha<1, false, kRed>;
    }
    return nullptr;
  }
};

RowConverter::RowConverter(const Header& header, const ColorInfo& info, PixelOrder order) {
  gamma_ = GammaTable(info.gamma);
  bool identity = true;
  // A gAMA value that maps every sample to itself counts as no gamma, and 0 is one such value;
  // this lets the faster kernels without gamma be chosen.
  for (int v = 0; v < 256; ++v) identity = identity && gamma_[static_cast<std::size_t>(v)] == v;

  const int red_at = order == PixelOrder::kRgba ? 0 : 2;
  const bool wide = header.bit_depth == 16;
  bool check = false;
  switch (header.color_type) {
    case kIndexed: {
      mode_ = info.has_transparency ? ptmPartial : ptmNone;
      for (int i = 0; i < info.palette_entries; ++i) {
        const auto* rgb = &info.palette[static_cast<std::size_t>(i) * 3];
        // Palette entries past the end of the tRNS list are opaque. The palette's colours go
        // through gamma here, once per entry, not once per pixel.
        const std::uint8_t alpha =
            i < info.alpha_entries ? info.palette_alpha[static_cast<std::size_t>(i)] : 255;
        RowKernels::Put(lookup_[i], red_at, gamma_[rgb[0]], gamma_[rgb[1]], gamma_[rgb[2]], alpha);
      }
      index_limit_ = static_cast<unsigned>(info.palette_entries);
      // Checking is needed only when some index value has no palette entry: a 4-bit picture with
      // 16 entries skips it, while an 8-bit picture with 200 entries does not.
      check = index_limit_ < (1u << header.bit_depth);
      break;
    }
    case kGrey: {
      mode_ = info.has_transparency ? ptmBit : ptmNone;
      // Small samples are scaled to 8 bits (2-bit 1 becomes 85); 16-bit ones keep their high
      // byte, and so does the transparent value they are compared with.
      const unsigned max = wide ? 255 : (1u << header.bit_depth) - 1;
      // For 16-bit grey the key keeps only its high byte, matching the high byte the kernel looks
      // up.
      const unsigned key = wide ? info.transparent_color[0] >> 8 : info.transparent_color[0];
      for (unsigned v = 0; v <= max; ++v) {
        // v * 255 / max spreads the sample over 0..255: at 4 bits max is 15, so 3 gives 51. For
        // 16-bit samples max is 255, so the high byte is unchanged.
        const std::uint8_t grey = gamma_[v * 255 / max];
        const std::uint8_t alpha = info.has_transparency && v == key ? 0 : 255;
        RowKernels::Put(lookup_[v], red_at, grey, grey, grey, alpha);
      }
      // The colour reported for the transparent grey is taken before gamma: a 2-bit key of 2 gives
      // 170.
      const std::uint8_t shown = static_cast<std::uint8_t>((key & max) * 255 / max);
      transparent_rgb_[0] = transparent_rgb_[1] = transparent_rgb_[2] = shown;
      break;
    }
    case kTruecolor:
      mode_ = info.has_transparency ? ptmBit : ptmNone;
      for (int i = 0; i < 3; ++i) {
        const std::uint16_t value = info.transparent_color[i];
        key_[i] = wide ? static_cast<std::uint16_t>(value >> 8) : value;
        // transparent_rgb_ reports an 8-bit colour: the high byte of a 16-bit value, or the low
        // byte of an 8-bit one.
        transparent_rgb_[i] = static_cast<std::uint8_t>(wide ? value >> 8 : value & 0xFF);
      }
      break;
    case kGreyAlpha:
    case kTruecolorAlpha:
      mode_ = ptmPartial;
      break;
  }
  // Only colour-key transparency reports a colour. The grey case fills these bytes even without
  // tRNS, so they are cleared here.
  if (mode_ != ptmBit) transparent_rgb_[0] = transparent_rgb_[1] = transparent_rgb_[2] = 0;

  const bool key = mode_ == ptmBit;
  convert_ = red_at == 0 ? RowKernels::Pick<0>(header, !identity, key, check)
                         : RowKernels::Pick<2>(header, !identity, key, check);
  // The commonest layouts without gamma or transparency have vector versions (none where
  // the target has no SSE2, as 32-bit x86 builds may not).
  [[maybe_unused]] const bool plain = identity && mode_ == ptmNone && header.bit_depth == 8;
#if PNG_CONVERT_SSE2
  // PlainGrey always writes 255 as alpha and uses one version for both orders, because all three
  // colour bytes are equal. plain guarantees there is no transparency to lose.
  if (plain && header.color_type == kGrey) convert_ = &RowKernels::PlainGrey;
#endif
#if PNG_CONVERT_SSSE3
  __builtin_cpu_init();  // needed when a picture is read before main() runs
  // The SSSE3 kernel is taken only where the processor reports SSSE3 at run time; elsewhere the
  // scalar Truecolor kernel chosen above stays.
  if (plain && header.color_type == kTruecolor && __builtin_cpu_supports("ssse3")) {
    convert_ =
        red_at == 0 ? &RowKernels::PlainTruecolorSsse3<0> : &RowKernels::PlainTruecolorSsse3<2>;
  }
#endif
}

}  // namespace png
