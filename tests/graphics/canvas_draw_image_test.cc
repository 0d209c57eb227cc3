/*
 * Checks Canvas::DrawImage against rules written out here: box pixel (i, j) of a W x H box takes
 * picture pixel (i*w/W, j*h/H), and each channel becomes d*(255-a)/255 + s*a/255 over what lay
 * beneath. Most pictures use CoordinateColor, so ColumnOf and RowOf read back which picture pixel
 * a canvas pixel took, and PaintBackground fills the canvas first so that pixels left alone can be
 * told from drawn ones. The cases cover the three modes at equal size, a grid of stretch sizes,
 * clips, boxes off the canvas, empty input and alpha handling.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace graphics {

// Test listings show the mode by name rather than as the raw byte it is stored in.
const char* TransparencyName(Transparency mode) {
  // Indexed by the mode's integer value, so the names must stay in the order of the Transparency
  // values.
  static const char* const kNames[] = {"Opaque", "Masked", "Blended"};
  return kNames[static_cast<int>(mode)];
}
// Declared in namespace graphics so that gtest finds it by argument-dependent lookup when printing
// a Transparency, such as a test parameter.
void PrintTo(Transparency mode, std::ostream* out) { *out << TransparencyName(mode); }

namespace {

constexpr Transparency kOpaque = Transparency::kOpaque;
constexpr Transparency kMasked = Transparency::kMasked;
constexpr Transparency kBlended = Transparency::kBlended;

// A bitmap given pixel by pixel as 0xAARRGGBB.
Bitmap MakeImage(std::uint32_t w, std::uint32_t h, Transparency mode,
                 const std::function<Color(std::uint32_t, std::uint32_t)>& pixel) {
  Bitmap image;
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  image.transparency = mode;
  // Four bytes a pixel, rows top to bottom with no padding between them.
  image.pixels.reserve(static_cast<std::size_t>(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const Color c = pixel(x, y);
      const std::uint8_t a = static_cast<std::uint8_t>(c >> 24);
      // The colour arrives as 0xAARRGGBB but is stored blue first, giving bytes B, G, R, A.
      image.pixels.insert(image.pixels.end(), {BlueOf(c), GreenOf(c), RedOf(c), a});
    }
  }
  return image;
}

// Each picture pixel names its own column and row (up to 4095 each), so a canvas
// pixel tells which picture pixel it took.
Color CoordinateColor(std::uint32_t x, std::uint32_t y) {
  // Red holds the column's low eight bits, green the row's, and blue the high four bits of each,
  // column above row; alpha is always 255. For x = 300, y = 5 this gives red 0x2C, green 5, blue
  // 0x10, and ColumnOf reads back 0x2C | 1 << 8 = 300.
  return 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | ((x >> 8) << 4) | (y >> 8);
}
std::uint32_t ColumnOf(Color c) { return RedOf(c) | ((BlueOf(c) >> 4) << 8); }
std::uint32_t RowOf(Color c) { return GreenOf(c) | ((BlueOf(c) & 0xF) << 8); }

Bitmap CoordinateImage(std::uint32_t w, std::uint32_t h, Transparency mode) {
  return MakeImage(w, h, mode, CoordinateColor);
}

// The stated blend of one channel, written out independently of the library.
std::uint32_t Stated(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  // Each term is cut separately, so a = 255 gives exactly s, a = 0 exactly d, and white at a = 128
  // over black gives 255 * 128 / 255 = 128.
  return d * (255 - a) / 255 + s * a / 255;
}

// A background whose every pixel differs from its neighbours, so a pixel left alone
// is told apart from one drawn.
Color Background(int x, int y) {
  // The casts wrap each channel modulo 256; checks always recompute Background at the same spot,
  // so repeats further away do no harm.
  return Rgb(static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5 + 3),
             static_cast<std::uint8_t>(x ^ y));
}
void PaintBackground(Canvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) canvas.Row(y)[x] = Background(x, y);
  }
}

// The picture has the box's own size, so box pixel (x - left, y - top) shows that same picture
// pixel and only the handling of alpha is under test.
TEST(DrawImageTest, SameSizeDrawsPixelForPixelInEveryMode) {
  const Rect dest = Rect::FromSize(5, 7, 145, 89);
  // Alpha varies over the picture: 0, 255 and values in between in every mode's sense.
  const auto alpha_at = [](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    // v runs over 0 to 6: 0 gives alpha 0, 1 gives 255, and the rest a spread of values that may
    // themselves land on 0 or 255.
    const std::uint32_t v = (x * 31 + y * 17) % 7;
    return v == 0 ? 0 : v == 1 ? 255 : (x * 13 + y * 3) % 256;
  };
  for (auto mode : {kOpaque, kMasked, kBlended}) {
    SCOPED_TRACE(TransparencyName(mode));
    // Alpha is first reduced to what the mode holds: 255 throughout when opaque, only 0 or 255
    // when masked.
    const Bitmap image = MakeImage(145, 89, mode, [&](std::uint32_t x, std::uint32_t y) {
      std::uint32_t a = alpha_at(x, y);
      if (mode == kOpaque) a = 255;
      if (mode == kMasked) a = a == 0 ? 0 : 255;
      return (a << 24) | (CoordinateColor(x, y) & 0xFFFFFF);
    });
    Canvas canvas(160, 100);
    PaintBackground(canvas);
    canvas.DrawImage(image, dest);
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const Color under = Background(x, y);
        Color expected = under;
        if (dest.Contains(x, y)) {
          const std::uint32_t px = x - dest.left, py = y - dest.top;
          const Color s = CoordinateColor(px, py);
          // Opaque ignores alpha, masked takes any nonzero alpha as full, blended uses it as it
          // is.
          const std::uint32_t a = mode == kOpaque   ? 255
                                  : mode == kMasked ? (alpha_at(px, py) ? 255 : 0)
                                                    : alpha_at(px, py);
          expected = Rgb(Stated(RedOf(under), RedOf(s), a), Stated(GreenOf(under), GreenOf(s), a),
                         Stated(BlueOf(under), BlueOf(s), a));
        }
        ASSERT_EQ(canvas.Pixel(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

// Alpha 0, 255 and 128 of white over black: 0, 255 and 255 * 128 / 255 = 128.
TEST(DrawImageTest, AlphaZeroFullAndHalfOverBlack) {
  const Bitmap image = MakeImage(3, 1, kBlended, [](std::uint32_t x, std::uint32_t) {
    const Color alphas[] = {0x00u, 0xFFu, 0x80u};
    return (alphas[x] << 24) | 0xFFFFFFu;
  });
  Canvas canvas(3, 1, Rgb(0, 0, 0));
  canvas.DrawImage(image, Rect::FromSize(0, 0, 3, 1));
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(1, 0), Rgb(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(2, 0), Rgb(128, 128, 128));
}

TEST(DrawImageTest, Width300Into145ColumnsCutsTheQuotient) {
  const Bitmap image = CoordinateImage(300, 2, kBlended);
  Canvas canvas(145, 2);
  canvas.DrawImage(image, Rect::FromSize(0, 0, 145, 2));
  EXPECT_EQ(ColumnOf(canvas.Pixel(0, 0)), 0u);
  EXPECT_EQ(ColumnOf(canvas.Pixel(1, 0)), 2u);  // 1 * 300 / 145 = 2.07, cut
  // 144 * 300 / 145 = 297.9, cut to 297, so the last two picture columns never appear.
  EXPECT_EQ(ColumnOf(canvas.Pixel(144, 1)), 297u);
  for (int x = 0; x < 145; ++x) {
    ASSERT_EQ(ColumnOf(canvas.Pixel(x, 0)), x * 300u / 145) << x;
  }
}

// A picture of w x h pixels drawn into a box of big_w x big_h.
struct StretchCase {
  std::uint32_t w, h;
  int big_w, big_h;
};

// Readable in test listings instead of the case's raw bytes.
void PrintTo(const StretchCase& c, std::ostream* out) {
  *out << c.w << "x" << c.h << " into " << c.big_w << "x" << c.big_h;
}

class DrawImageMappingTest
    : public ::testing::TestWithParam<std::tuple<StretchCase, Transparency>> {};

// Every canvas pixel of the box takes picture column i*w/W and row j*h/H, whether the
// picture is enlarged, shrunk or both, and in every mode (opaque pixels throughout).
TEST_P(DrawImageMappingTest, EveryPixelTakesTheStatedPicturePixel) {
  const auto [c, mode] = GetParam();
  const Bitmap image = CoordinateImage(c.w, c.h, mode);
  const Rect dest = Rect::FromSize(3, 2, c.big_w, c.big_h);
  // Three columns and two rows of background on each side of the box, which must stay untouched.
  Canvas canvas(dest.right + 3, dest.bottom + 2);
  PaintBackground(canvas);
  canvas.DrawImage(image, dest);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color got = canvas.Pixel(x, y);
      if (!dest.Contains(x, y)) {
        ASSERT_EQ(got, Background(x, y)) << "outside the box at " << x << "," << y;
        continue;
      }
      // Taken in 64 bits so that i * w and j * h cannot overflow.
      const std::uint64_t i = x - dest.left, j = y - dest.top;
      ASSERT_EQ(ColumnOf(got), i * c.w / c.big_w) << "at " << x << "," << y;
      ASSERT_EQ(RowOf(got), j * c.h / c.big_h) << "at " << x << "," << y;
    }
  }
}

// The cases enlarge, shrink, enlarge one way while shrinking the other, go to and from a single
// pixel, and squeeze 4000 columns, within the 4095 CoordinateColor can name, into 3.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawImageMappingTest,
    ::testing::Combine(::testing::Values(StretchCase{153, 103, 569, 385},  // the scene, 96 dpi
                                         StretchCase{170, 566, 108, 385},  // the strip, 96 dpi
                                         StretchCase{170, 566, 216, 770},  // the strip, 192 dpi
                                         StretchCase{145, 89, 290, 178},   // doubled
                                         StretchCase{3, 2, 7, 5}, StretchCase{7, 5, 3, 2},
                                         StretchCase{1, 1, 5, 4}, StretchCase{5, 4, 1, 1},
                                         StretchCase{2, 9, 11, 3}, StretchCase{4000, 1, 3, 1},
                                         StretchCase{5, 40, 5, 7},  // columns one to one
                                         StretchCase{6, 3, 6, 10}),
                       ::testing::Values(kOpaque, kMasked, kBlended)));

// A clipped draw must equal the unclipped one inside the clip and leave the background outside it,
// so the clip only limits the pixels written and never restarts the mapping at its corner.
TEST(DrawImageTest, ClipLimitsTheDrawingWithoutShiftingTheMapping) {
  const Rect dest = Rect::FromSize(4, 3, 23, 17);
  // The box covers columns 4 to 26 and rows 3 to 19; the clips lie inside it, cross its left edge,
  // cross its bottom right corner past the 40 x 30 canvas, or cover one column.
  const Rect clips[] = {Rect::FromSize(9, 6, 5, 7), Rect::FromSize(0, 0, 6, 40),
                        Rect::FromSize(20, 15, 30, 30), Rect::FromSize(11, 0, 1, 40)};
  for (auto mode : {kOpaque, kMasked, kBlended}) {
    // Enlarged, shrunk, and at the box's own size (whose rows are used as they are).
    for (const auto& [w, h] : {std::pair{7u, 5u}, std::pair{61u, 40u}, std::pair{23u, 17u}}) {
      const Bitmap image = MakeImage(w, h, mode, [&](std::uint32_t x, std::uint32_t y) {
        // Alpha 0 on every third diagonal and 200 elsewhere, so masked and blended draws both let
        // some background show.
        const std::uint32_t a = mode == kOpaque ? 255 : (x + y) % 3 == 0 ? 0 : 200;
        return (a << 24) | (CoordinateColor(x, y) & 0xFFFFFF);
      });
      Canvas whole(40, 30);
      PaintBackground(whole);
      whole.DrawImage(image, dest);
      for (const Rect& clip : clips) {
        SCOPED_TRACE(::testing::Message() << "mode " << TransparencyName(mode) << " picture " << w
                                          << "x" << h << " clip " << clip.left << "," << clip.top);
        Canvas clipped(40, 30);
        PaintBackground(clipped);
        {
          // The clip holds for this draw only; the block closes the scope before the pixels are
          // read.
          ClipScope scope(clipped, clip);
          clipped.DrawImage(image, dest);
        }
        for (int y = 0; y < 30; ++y) {
          for (int x = 0; x < 40; ++x) {
            const Color expected = clip.Contains(x, y) ? whole.Pixel(x, y) : Background(x, y);
            ASSERT_EQ(clipped.Pixel(x, y), expected) << "at " << x << "," << y;
          }
        }
      }
    }
  }
}

// The box is 100 x 100 from (-30, -25), so canvas (0, 0) is box pixel (30, 25): column 30 * 50 /
// 100 = 15 and row 25 * 40 / 100 = 10, not column 0 and row 0.
TEST(DrawImageTest, BoxReachingPastTheCanvasKeepsItsAnchor) {
  const Bitmap image = CoordinateImage(50, 40, kOpaque);
  Canvas canvas(20, 20);
  const Rect dest{-30, -25, 70, 75};  // 100 x 100, most of it off the canvas
  canvas.DrawImage(image, dest);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(ColumnOf(canvas.Pixel(x, y)), static_cast<std::uint32_t>(x + 30) * 50 / 100);
      ASSERT_EQ(RowOf(canvas.Pixel(x, y)), static_cast<std::uint32_t>(y + 25) * 40 / 100);
    }
  }
}

TEST(DrawImageTest, EmptyBoxOrPictureDrawsNothing) {
  const Bitmap image = CoordinateImage(4, 4, kOpaque);
  // Zero width, zero height, a right and bottom lying before left and top, and a box wholly past
  // the 10 x 10 canvas.
  const Rect empties[] = {Rect::FromSize(2, 2, 0, 5), Rect::FromSize(2, 2, 5, 0), Rect{6, 6, 2, 2},
                          Rect::FromSize(30, 30, 5, 5)};
  for (const Rect& dest : empties) {
    Canvas canvas(10, 10);
    PaintBackground(canvas);
    canvas.DrawImage(image, dest);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) ASSERT_EQ(canvas.Pixel(x, y), Background(x, y));
    }
  }
  Canvas canvas(10, 10);
  PaintBackground(canvas);
  // A default Bitmap has no pixels, so drawing it over the whole canvas must change nothing.
  canvas.DrawImage(Bitmap{}, Rect::FromSize(0, 0, 10, 10));
  EXPECT_EQ(canvas.Pixel(5, 5), Background(5, 5));
}

TEST(DrawImageTest, TransparentColourOfBitPictureKeepsWhatLiesBeneath) {
  // A masked bitmap carries alpha 0 for the transparent colour, as the reader hands ptmBit
  // pictures over.
  const Bitmap image = MakeImage(2, 2, kMasked, [](std::uint32_t x, std::uint32_t y) {
    // The diagonal has alpha 0 but nonzero colour bits, so any pixel drawn from it would show; the
    // rest is opaque blue.
    return x == y ? 0x00FF00FFu : 0xFF0000FFu;
  });
  Canvas canvas(4, 4, Rgb(9, 9, 9));
  // Doubled from 2 x 2 to 4 x 4: canvas (0, 0) and (3, 3) take the transparent diagonal, (3, 0)
  // takes picture (1, 0) and (0, 2) takes (0, 1).
  canvas.DrawImage(image, Rect::FromSize(0, 0, 4, 4));
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(canvas.Pixel(3, 3), Rgb(9, 9, 9));
  EXPECT_EQ(canvas.Pixel(3, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(0, 2), Rgb(0, 0, 255));
}

TEST(DrawImageTest, OpaquePicturesLeaveTheCanvasOpaque) {
  // An opaque bitmap whose pixels carry a stray alpha still draws opaque pixels.
  const Bitmap image =
      MakeImage(2, 1, kOpaque, [](std::uint32_t, std::uint32_t) { return 0x10203040u; });
  Canvas canvas(2, 1);
  canvas.DrawImage(image, Rect::FromSize(0, 0, 2, 1));
  // The colour bits 0x203040 are kept and the canvas alpha becomes 0xFF, not the picture's 0x10.
  EXPECT_EQ(canvas.Pixel(0, 0), 0xFF203040u);
}

}  // namespace
}  // namespace graphics
