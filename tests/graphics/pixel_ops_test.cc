#include "graphics/pixel_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace graphics {
namespace {

// The blend as drawing by transparency states it, written out here on its own so that
// the library's code is checked against the statement rather than against itself.
std::uint32_t Stated(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  return d * (255 - a) / 255 + s * a / 255;
}

TEST(Div255Test, ExactForEveryProductOfTwoBytes) {
  for (std::uint32_t x = 0; x <= 255 * 255; ++x) {
    ASSERT_EQ(Div255(x), x / 255) << "x = " << x;
  }
}

// One implementation of a row operation, named: a row of the tables below is named by it
// rather than by the function's address, which changes from one build to the next.
struct Implementation {
  const char* name;
  void (*row)(Color*, const Color*, int);
};

void PrintTo(const Implementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

class BlendRowExhaustiveTest : public ::testing::TestWithParam<Implementation> {};

// Every d, s and a: a row holds all 256 values of d for one (s, a), and each channel
// sees a different arrangement of d so that a mix-up of lanes or channels shows.
TEST_P(BlendRowExhaustiveTest, MatchesTheStatedFormulaForEveryInput) {
  const auto blend = GetParam().row;
  std::vector<Color> dst(256);
  std::vector<Color> src(256);
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t s = 0; s < 256; ++s) {
      const std::uint32_t s_r = s;
      const std::uint32_t s_g = 255 - s;
      const std::uint32_t s_b = s ^ 0xA5;
      for (std::uint32_t d = 0; d < 256; ++d) {
        dst[d] = Rgb(static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(255 - d),
                     static_cast<std::uint8_t>(d ^ 0x5A));
        src[d] = (a << 24) | (s_r << 16) | (s_g << 8) | s_b;
      }
      blend(dst.data(), src.data(), 256);
      for (std::uint32_t d = 0; d < 256; ++d) {
        const Color expected = 0xFF000000u | (Stated(d, s_r, a) << 16) |
                               (Stated(255 - d, s_g, a) << 8) | Stated(d ^ 0x5A, s_b, a);
        ASSERT_EQ(dst[d], expected) << "d=" << d << " s=" << s << " a=" << a;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Implementations, BlendRowExhaustiveTest,
                         ::testing::Values(Implementation{"Vector", &BlendRow},
                                           Implementation{"Scalar", &BlendRowScalar}));

// Rows whose length is no multiple of the vector width, with opaque, clear and mixed
// groups side by side, each pixel blended on its own.
TEST(BlendRowTest, EveryLengthAndMixOfAlphasBlendsPixelByPixel) {
  const std::uint32_t alphas[] = {255, 0, 128, 255, 255, 255, 255, 0, 0, 0, 0, 1, 254, 17, 255};
  for (int n = 0; n <= 15; ++n) {
    std::vector<Color> dst(n + 1);
    std::vector<Color> src(n + 1);
    for (int k = 0; k <= n; ++k) {
      dst[k] = Rgb(static_cast<std::uint8_t>(10 * k), 200, static_cast<std::uint8_t>(255 - k));
      src[k] = (alphas[k % 15] << 24) | 0x00336699u;
    }
    const Color guard = dst[n];
    BlendRow(dst.data(), src.data(), n);
    for (int k = 0; k < n; ++k) {
      const std::uint32_t a = alphas[k % 15];
      const Color expected = 0xFF000000u | (Stated(10u * k, 0x33, a) << 16) |
                             (Stated(200, 0x66, a) << 8) | Stated(255u - k, 0x99, a);
      EXPECT_EQ(dst[k], expected) << "n=" << n << " k=" << k;
    }
    EXPECT_EQ(dst[n], guard) << "wrote past the row, n=" << n;
  }
}

class MaskedCopyRowTest : public ::testing::TestWithParam<Implementation> {};

TEST_P(MaskedCopyRowTest, KeepsDestinationOnlyWhereAlphaIsZero) {
  for (int n = 0; n <= 11; ++n) {
    std::vector<Color> dst(n + 1, Rgb(1, 2, 3));
    std::vector<Color> src(n + 1);
    for (int k = 0; k <= n; ++k) src[k] = (k % 3 == 0 ? 0u : 0xFF000000u) | (0x010101u * k);
    GetParam().row(dst.data(), src.data(), n);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(dst[k], k % 3 == 0 ? Rgb(1, 2, 3) : (0xFF000000u | (0x010101u * k))) << k;
    }
    EXPECT_EQ(dst[n], Rgb(1, 2, 3)) << "wrote past the row, n=" << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Implementations, MaskedCopyRowTest,
                         ::testing::Values(Implementation{"Vector", &MaskedCopyRow},
                                           Implementation{"Scalar", &MaskedCopyRowScalar}));

TEST(GatherRowTest, ReadsTheMappedPixelsAndForcesOpacityOnRequest) {
  // Two pixels in the canvas's byte order: B, G, R, A = 0x80112233 as 0xAARRGGBB, and a
  // transparent black. Six of them gathered take the vector path and the rest after it.
  const std::uint8_t row[] = {0x33, 0x22, 0x11, 0x80, 0x00, 0x00, 0x00, 0x00};
  const std::uint32_t map[] = {0, 1, 0, 1, 1, 0};
  for (const Opacity opacity : {Opacity::kKeepAlpha, Opacity::kForceOpaque}) {
    const Color alpha = opacity == Opacity::kForceOpaque ? 0xFF000000u : 0u;
    Color out[6];
    GatherRow(row, map, 6, out, opacity);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(out[k], (map[k] == 0 ? 0x80112233u : 0u) | alpha) << k;
    }
  }
}

}  // namespace
}  // namespace graphics
