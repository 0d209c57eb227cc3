/*
 * Checks how TPngImage reads PNG files built with png_fixture and draws them onto a Canvas. It
 * covers gamma from gAMA, transparency from tRNS for palette and truecolour pictures, and a failed
 * read that leaves the loaded picture in place. ReaderPicture builds the reader's own png::Image
 * by hand, so ToBitmap can be tested apart from decoding. Those tests check that ToBitmap takes
 * over the pixel memory and gives the same colours whichever pixel order the reader used.
 */
#include "graphics/png_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "graphics/canvas.h"
#include "png_fixture.h"

namespace graphics {
namespace {

using graphics_test::Bytes;
namespace fx = graphics_test;

// A picture as the reader hands it over, given pixel by pixel as 0xAARRGGBB and stored in
// `order`.
png::Image ReaderPicture(std::uint32_t w, std::uint32_t h, png::TPngTransparencyMode mode,
                         png::PixelOrder order,
                         const std::function<Color(std::uint32_t, std::uint32_t)>& pixel) {
  png::Image image;
  image.width = w;
  image.height = h;
  image.transparency = mode;
  image.order = order;
  // Only red and blue trade places between the two orders; green keeps its slot, and so does the
  // alpha taken from the top byte.
  const bool bgra = order == png::PixelOrder::kBgra;
  // Index i walks row by row: with w = 2, i = 3 is x = 1, y = 1.
  for (std::uint32_t i = 0; i < w * h; ++i) {
    const Color c = pixel(i % w, i / w);
    image.pixels.insert(image.pixels.end(),
                        {bgra ? BlueOf(c) : RedOf(c), GreenOf(c), bgra ? RedOf(c) : BlueOf(c),
                         static_cast<std::uint8_t>(c >> 24)});
  }
  return image;
}

// Any error thrown by LoadFromStream passes through to the test, and the failed-read test relies
// on that.
TPngImage Read(const Bytes& file) {
  TPngImage image;
  base::MemorySource source(file);
  image.LoadFromStream(source);
  return image;
}

// A 1×1 truecolour picture (colour type 2) whose single pixel is grey v, with gAMA placed before
// the image data.
Bytes GreyTruecolour(std::uint8_t v, std::uint32_t gamma) {
  const Bytes row = {v, v, v};
  return fx::Png({fx::Ihdr(1, 1, 8, 2), fx::Gama(gamma), fx::Idat({row}), fx::Iend()});
}

TEST(PngImageTest, GammaOfThePictureBrightensWhatIsDrawn) {
  Canvas canvas(2, 1, Rgb(0, 0, 0));
  // Both pixels store the same grey 128 and only the gAMA value differs; only the first comes out
  // changed.
  Read(GreyTruecolour(128, 100000)).Draw(canvas, Rect::FromSize(0, 0, 1, 1));
  Read(GreyTruecolour(128, 45455)).Draw(canvas, Rect::FromSize(1, 0, 1, 1));
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(186, 186, 186));
  EXPECT_EQ(canvas.Pixel(1, 0), Rgb(128, 128, 128));
}

TEST(PngImageTest, PaletteEntryWithTransparencyZeroShowsWhatLiesBeneath) {
  // Entries 0 and 2 are opaque by tRNS, entry 1 is transparent, entry 3 lies past the
  // tRNS table and so counts as opaque.
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  // Rows hold palette indices, one byte each at bit depth 8; the tRNS table is one entry shorter
  // than the palette.
  const Bytes file = fx::Png({fx::Ihdr(4, 2, 8, 3), fx::Plte(palette), fx::Trns({255, 0, 255}),
                              fx::Idat({{0, 1, 2, 3}, {1, 1, 3, 0}}), fx::Iend()});
  const TPngImage image = Read(file);
  EXPECT_EQ(image.TransparencyMode(), png::ptmPartial);
  Canvas canvas(4, 2);
  for (int y = 0; y < 2; ++y) {
    // The background differs at every position, so each "beneath" expectation names the exact
    // pixel it came from: (1, 0) is Rgb(10, 20, 0).
    for (int x = 0; x < 4; ++x) canvas.Row(y)[x] = Rgb(10, 20 * x, 30 * y);
  }
  image.Draw(canvas, Rect::FromSize(0, 0, 4, 2));
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(1, 0), Rgb(10, 20, 0));  // beneath
  EXPECT_EQ(canvas.Pixel(2, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(3, 0), Rgb(128, 128, 128));
  EXPECT_EQ(canvas.Pixel(0, 1), Rgb(10, 0, 30));   // beneath
  EXPECT_EQ(canvas.Pixel(1, 1), Rgb(10, 20, 30));  // beneath
  EXPECT_EQ(canvas.Pixel(2, 1), Rgb(128, 128, 128));
  EXPECT_EQ(canvas.Pixel(3, 1), Rgb(255, 0, 0));
}

TEST(PngImageTest, TransparentColourOfATruecolourPictureKeepsWhatLiesBeneath) {
  // tRNS names green (16-bit samples 0, 255, 0) as the transparent colour.
  const Bytes file = fx::Png({fx::Ihdr(3, 1, 8, 2), fx::Trns({0, 0, 0, 255, 0, 0}),
                              fx::Idat({{0, 255, 0, 0, 0, 255, 255, 0, 0}}), fx::Iend()});
  const TPngImage image = Read(file);
  // A single transparent colour is reported as ptmBit, while the palette case above, with its
  // table of values, reported ptmPartial.
  EXPECT_EQ(image.TransparencyMode(), png::ptmBit);
  Canvas canvas(3, 1, Rgb(7, 7, 7));
  image.Draw(canvas, Rect::FromSize(0, 0, 3, 1));
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(7, 7, 7));
  EXPECT_EQ(canvas.Pixel(1, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(2, 0), Rgb(255, 0, 0));
}

TEST(PngImageTest, FailedReadKeepsThePreviousPicture) {
  TPngImage image = Read(fx::SolidRgbaPng(3, 2, 0x102030FF));
  // Too short even to hold the PNG signature.
  const Bytes bad = {'n', 'o', 'p', 'e'};
  base::MemorySource source(bad);
  EXPECT_THROW(image.LoadFromStream(source), png::EPngError);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_FALSE(image.Empty());
}

TEST(PngImageTest, TheReadersPictureBecomesABitmapWithoutACopy) {
  // Each reader mode paired with the Bitmap transparency that ToBitmap must give it.
  const struct {
    png::TPngTransparencyMode mode;
    Transparency transparency;
  } cases[] = {
      {png::ptmNone, Transparency::kOpaque},
      {png::ptmBit, Transparency::kMasked},
      {png::ptmPartial, Transparency::kBlended},
  };
  for (const auto& c : cases) {
    for (const png::PixelOrder order : {png::PixelOrder::kBgra, png::PixelOrder::kRgba}) {
      png::Image picture = ReaderPicture(
          2, 1, c.mode, order, [](std::uint32_t x, std::uint32_t) { return 0x80102030u + x; });
      // Taken before the move, so it can be compared with the bitmap's buffer afterwards.
      const std::uint8_t* memory = picture.pixels.data();
      const Bitmap bitmap = ToBitmap(std::move(picture));
      EXPECT_EQ(bitmap.transparency, c.transparency) << c.mode;
      EXPECT_EQ(bitmap.width, 2);
      EXPECT_EQ(bitmap.height, 1);
      // Pixel gives back the 0xAARRGGBB value that went in, for either order.
      EXPECT_EQ(bitmap.Pixel(0, 0), 0x80102030u);
      EXPECT_EQ(bitmap.Pixel(1, 0), 0x80102031u);
      EXPECT_EQ(bitmap.pixels.data(), memory) << "the reader's memory is taken over";
    }
  }
}

TEST(DrawImageTest, RgbaOrderDrawsTheSameColours) {
  const auto pixel = [](std::uint32_t x, std::uint32_t y) {
    // Every channel stays within a byte for x < 4, y < 3: alpha reaches at most 3·60 + 2·10 = 200,
    // red 120 and green 140.
    return ((x * 60 + y * 10) << 24) | ((x * 40) << 16) | ((y * 70) << 8) | (x ^ y);
  };
  for (auto mode : {png::ptmNone, png::ptmBit, png::ptmPartial}) {
    // In both cases the height of 3 is stretched to 7.
    for (int width : {9, 4}) {  // stretched, and at the picture's own width
      Canvas bgra(9, 7, Rgb(40, 80, 120));
      Canvas rgba(9, 7, Rgb(40, 80, 120));
      bgra.DrawImage(ToBitmap(ReaderPicture(4, 3, mode, png::PixelOrder::kBgra, pixel)),
                     Rect::FromSize(0, 0, width, 7));
      rgba.DrawImage(ToBitmap(ReaderPicture(4, 3, mode, png::PixelOrder::kRgba, pixel)),
                     Rect::FromSize(0, 0, width, 7));
      for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) ASSERT_EQ(rgba.Pixel(x, y), bgra.Pixel(x, y));
      }
      // The bottom-right drawn pixel must differ from the background; otherwise two untouched
      // canvases would compare equal without proving anything.
      EXPECT_NE(bgra.Pixel(width - 1, 6), Rgb(40, 80, 120));  // something was drawn
    }
  }
}

}  // namespace
}  // namespace graphics
