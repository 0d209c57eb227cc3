// What the reader accepts and the pixels it makes, on small pictures built in each test.

#include "png/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace {

using png_builder::Be16;
using png_builder::Be32;
using png_builder::Bytes;
using png_builder::Compress;
using png_builder::PngBuilder;
using png_builder::RawPicture;
using png_builder::Scanlines;
using Rgba = std::array<int, 4>;

// The pixel at (x, y) as red, green, blue, alpha, whatever the picture's byte order.
Rgba At(const png::Image& image, std::uint32_t x, std::uint32_t y) {
  // Each pixel takes four bytes, whatever the source format, so the offset is (y * width + x) * 4;
  // in a 5-wide picture, (2, 1) starts at byte 28. The size_t cast keeps the product from wrapping
  // in 32 bits.
  const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
  // kBgra stores blue first, so the bytes are swapped back, and every comparison below can use one
  // red, green, blue, alpha order for both byte orders.
  if (image.order == png::PixelOrder::kBgra) return {p[2], p[1], p[0], p[3]};
  return {p[0], p[1], p[2], p[3]};
}

// The nearest integer to 255 * (v / 255) ^ (1 / (g / 100000 * 2.2)).
int Gamma(int v, std::uint32_t g) {
  // A zero g would divide by zero in the exponent, so it leaves v as it is. For g = 100000 the
  // exponent is 1 / 2.2, which takes 64 to 136 and 128 to 186.
  if (g == 0) return v;
  return static_cast<int>(std::lround(255.0 * std::pow(v / 255.0, 100000.0 / (g * 2.2))));
}

// A picture of `bits` per pixel filled with a reproducible pattern.
RawPicture Pattern(std::uint32_t width, std::uint32_t height, unsigned bits, unsigned seed = 1) {
  RawPicture picture{width, height, bits, {}};
  std::mt19937_64 random(seed);
  // A shift by 64 is undefined for a 64-bit value, so the 64-bit case gets its mask directly. For
  // 24 bits the mask is 0xFFFFFF.
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  // Raw pixel values stay below 2^bits, so Scanlines gets no value too wide for its format.
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    picture.pixels.push_back(random() & mask);
  return picture;
}

// What a pixel of raw value v must become for an opaque picture without gamma, by colour
// type and bit depth, straight from the PNG standard's sample layout.
Rgba Expected(std::uint64_t v, int color_type, int depth) {
  // Computes the expected value independently of the reader, from the raw packed pixel, so a
  // shared mistake in scaling can't hide.
  auto sample = [&](int index, int count) {
    // Sample `index` of `count`, most significant first, reduced to 8 bits.
    const std::uint64_t raw = (v >> (depth * (count - 1 - index))) & ((1ull << depth) - 1);
    // 16-bit samples drop the low byte without rounding: 0x12FF gives 0x12, not 0x13.
    if (depth == 16) return static_cast<int>(raw >> 8);
    // Small depths stretch to the full byte range: 2-bit 1 gives 85, 2-bit 2 gives 170, 4-bit 3
    // gives 51, 1-bit 1 gives 255. At depth 8 the value is unchanged.
    return static_cast<int>(raw * 255 / ((1u << depth) - 1));
  };
  // Palette pictures (type 3) never come here; their tests build the expected colour from the
  // palette instead.
  switch (color_type) {
    case 0: {
      const int g = sample(0, 1);
      return {g, g, g, 255};
    }
    case 2:
      return {sample(0, 3), sample(1, 3), sample(2, 3), 255};
    case 4: {
      const int g = sample(0, 2);
      return {g, g, g, sample(1, 2)};
    }
    default:
      // The default case stands for type 6, where alpha is the fourth and least significant
      // sample.
      return {sample(0, 4), sample(1, 4), sample(2, 4), sample(3, 4)};
  }
}

// Samples per pixel by colour type. The default of 1 covers grey (0) and palette (3), whose one
// sample is the index.
int Channels(int color_type) {
  switch (color_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// One colour type and bit depth pair, as written to the header.
struct Format {
  int color_type;
  int depth;
};

// Every combination that the PNG standard allows for non-palette pictures: grey at 1, 2, 4, 8 and
// 16 bits, the others at 8 and 16. Pixel sizes run from 1 to 64 bits.
constexpr Format kDirectFormats[] = {{0, 1},  {0, 2}, {0, 4},  {0, 8}, {0, 16}, {2, 8},
                                     {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Used in failure messages to say which format went wrong.
std::string FormatName(const Format& f) {
  return "type " + std::to_string(f.color_type) + " depth " + std::to_string(f.depth);
}

// Asserts stop at the first wrong pixel, so a broken format reports one line instead of hundreds.
void ExpectPixels(const png::Image& image, const RawPicture& picture, const Format& f) {
  ASSERT_EQ(image.width, picture.width);
  ASSERT_EQ(image.height, picture.height);
  // The output is always four bytes per pixel, even for 1-bit grey.
  ASSERT_EQ(image.pixels.size(), std::size_t{picture.width} * picture.height * 4);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      ASSERT_EQ(At(image, x, y), Expected(picture.At(x, y), f.color_type, f.depth))
          << FormatName(f) << " at " << x << "," << y;
    }
  }
}

TEST(Decoder, EveryDirectFormatWithEveryFilter) {
  // Rows cycle through the five filters, so each filter meets each pixel size.
  for (const Format& f : kDirectFormats) {
    // Type 6 at depth 16 gives 4 * 16 = 64 bits, the case Pattern masks specially.
    const unsigned bits = static_cast<unsigned>(Channels(f.color_type) * f.depth);
    const RawPicture picture = Pattern(13, 11, bits);
    // Nine filters for eleven rows, so the list wraps and rows 9 and 10 reuse its start.
    const Bytes file = PngBuilder::Simple(picture, static_cast<std::uint8_t>(f.depth),
                                          static_cast<std::uint8_t>(f.color_type), false,
                                          {0, 1, 2, 3, 4, 4, 3, 2, 1});
    const png::Image image = png::Decode(file, png::PixelOrder::kRgba);
    // Only types 4 and 6 carry an alpha channel. Without a tRNS chunk, the other types must come
    // out as ptmNone.
    EXPECT_EQ(image.transparency, f.color_type >= 4 ? png::ptmPartial : png::ptmNone);
    ExpectPixels(image, picture, f);
  }
}

TEST(Decoder, SmoothPictureWithEveryFilter) {
  // Random data rarely exercises Paeth's choice of b or c; a smooth picture with small
  // noise does, as photographs do.
  for (const std::uint8_t filter : {1, 2, 3, 4}) {
    // 32 bits per pixel is 8-bit red, green, blue and alpha, matching format {6, 8} below.
    RawPicture picture{40, 30, 32, {}};
    std::mt19937 random(filter);
    for (std::uint32_t y = 0; y < 30; ++y) {
      for (std::uint32_t x = 0; x < 40; ++x) {
        // Red rises by 6 per column with noise 0 to 4, masked to a byte so that it wraps instead
        // of spilling into the next sample.
        const std::uint64_t r = (x * 6 + random() % 5) & 0xFF;
        const std::uint64_t g = (y * 8 + random() % 3) & 0xFF;
        const std::uint64_t b = ((x + y) * 3 + random() % 9) & 0xFF;
        // Samples are packed most significant first. Alpha is 255 - x, so it differs in every
        // column (255 down to 216).
        picture.pixels.push_back(r << 24 | g << 16 | b << 8 | (255 - x));
      }
    }
    const png::Image image =
        png::Decode(PngBuilder::Simple(picture, 8, 6, false, {filter}), png::PixelOrder::kRgba);
    ExpectPixels(image, picture, {6, 8});
  }
}

TEST(Decoder, RunsOfPaethRows) {
  // Photographs filter nearly every row with Paeth, and the reader unfilters runs of such
  // rows several at a time; runs of every length, broken by other filters at every place.
  const std::vector<std::vector<std::uint8_t>> filter_cycles = {
      {4}, {4, 4, 4, 1}, {4, 4, 4, 4, 4, 2}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 3}};
  for (const Format& f : kDirectFormats) {
    const unsigned bits = static_cast<unsigned>(Channels(f.color_type) * f.depth);
    for (const auto& filters : filter_cycles) {
      // The heights include a single row, so a run never completes, and heights on both sides of
      // 16.
      for (const std::uint32_t height : {1u, 3u, 16u, 17u, 40u}) {
        RawPicture picture{23, height, bits, {}};
        // Each height gets its own reproducible noise.
        std::mt19937_64 random(height);
        const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        for (std::uint32_t y = 0; y < height; ++y) {
          for (std::uint32_t x = 0; x < 23; ++x) {
            // Smooth with noise, so that Paeth meets all of its three choices.
            const std::uint64_t smooth = (x * 0x0305070B0D111317ull + y * 0x0201030102010301ull);
            // The noise adds 0 to 3 to each byte lane. The mask then keeps just the pixel's bits,
            // so a 1-bit picture uses only the lowest bit.
            picture.pixels.push_back((smooth + (random() & 0x0303030303030303ull)) & mask);
          }
        }
        for (const bool interlace : {false, true}) {
          const Bytes file =
              PngBuilder::Simple(picture, static_cast<std::uint8_t>(f.depth),
                                 static_cast<std::uint8_t>(f.color_type), interlace, filters);
          SCOPED_TRACE(FormatName(f) + " height " + std::to_string(height) + " cycle of " +
                       std::to_string(filters.size()) + (interlace ? " interlaced" : ""));
          ExpectPixels(png::Decode(file, png::PixelOrder::kRgba), picture, f);
          // Stops the whole test at the first failing case, so the loops don't flood the log with
          // the same failure.
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(Decoder, Adam7MatchesTheSamePictureUninterlaced) {
  // Sizes 1 to 10 each way leave some of the seven passes empty or one pixel wide.
  for (const Format& f : kDirectFormats) {
    const unsigned bits = static_cast<unsigned>(Channels(f.color_type) * f.depth);
    for (std::uint32_t width = 1; width <= 10; ++width) {
      for (std::uint32_t height = 1; height <= 10; ++height) {
        // The seed width * 16 + height differs for every size, since height never reaches 16.
        const RawPicture picture = Pattern(width, height, bits, width * 16 + height);
        const Bytes file =
            PngBuilder::Simple(picture, static_cast<std::uint8_t>(f.depth),
                               static_cast<std::uint8_t>(f.color_type), true, {4, 1, 0, 3, 2});
        SCOPED_TRACE(FormatName(f) + " " + std::to_string(width) + "x" + std::to_string(height));
        ExpectPixels(png::Decode(file, png::PixelOrder::kRgba), picture, f);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(Decoder, TwoBitGreyScalesToEightBits) {
  // The four 2-bit values stretch to 0, 85, 170 and 255.
  const RawPicture picture{4, 1, 2, {0, 1, 2, 3}};
  const png::Image image = png::Decode(PngBuilder::Simple(picture, 2, 0));
  EXPECT_EQ(At(image, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(At(image, 1, 0), (Rgba{85, 85, 85, 255}));
  EXPECT_EQ(At(image, 2, 0), (Rgba{170, 170, 170, 255}));
  EXPECT_EQ(At(image, 3, 0), (Rgba{255, 255, 255, 255}));
}

TEST(Decoder, SixteenBitSamplesKeepTheirHighByte) {
  // The first pixel's samples are 0x12FF, 0x3400 and 0x5601. Their high bytes are expected with no
  // rounding, so 0x12FF stays 0x12.
  const RawPicture picture{2, 1, 48, {0x12FF34005601ull, 0xFFFF0000800Full}};
  const png::Image image = png::Decode(PngBuilder::Simple(picture, 16, 2));
  EXPECT_EQ(At(image, 0, 0), (Rgba{0x12, 0x34, 0x56, 255}));
  EXPECT_EQ(At(image, 1, 0), (Rgba{0xFF, 0x00, 0x80, 255}));
}

TEST(Decoder, ByteOrders) {
  // Red 0x11, green 0x22, blue 0x33, alpha 0x44.
  const RawPicture picture{1, 1, 32, {0x11223344}};
  const Bytes file = PngBuilder::Simple(picture, 8, 6);
  // Without an order argument the test expects BGRA.
  const png::Image bgra = png::Decode(file);
  EXPECT_EQ(bgra.order, png::PixelOrder::kBgra);
  EXPECT_EQ(bgra.pixels, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x44}));
  std::uint32_t word;
  std::memcpy(&word, bgra.pixels.data(), 4);
  // On a little-endian machine BGRA bytes read as one word put alpha in the high byte and red,
  // green, blue below it. The check is skipped elsewhere.
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(word, 0x44112233u);
  }
  const png::Image rgba = png::Decode(file, png::PixelOrder::kRgba);
  EXPECT_EQ(rgba.pixels, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST(Decoder, BothByteOrdersHoldTheSamePixels) {
  // Wide enough rows for every vector path, with a ragged end.
  for (const Format& f : kDirectFormats) {
    const unsigned bits = static_cast<unsigned>(Channels(f.color_type) * f.depth);
    // 53 pixels per row: 53 is prime, so it is no multiple of any block of pixels wider than one.
    const RawPicture picture = Pattern(53, 3, bits, 77);
    const Bytes file = PngBuilder::Simple(picture, static_cast<std::uint8_t>(f.depth),
                                          static_cast<std::uint8_t>(f.color_type));
    const png::Image bgra = png::Decode(file, png::PixelOrder::kBgra);
    ExpectPixels(bgra, picture, f);
    ExpectPixels(png::Decode(file, png::PixelOrder::kRgba), picture, f);
  }
}

// Chunk order follows the PNG standard: gAMA before PLTE, and tRNS after PLTE and before the image
// data. The rows cycle through all five filters.
Bytes PaletteFile(const RawPicture& picture, std::uint8_t depth, const Bytes& palette,
                  const Bytes* alpha = nullptr, const Bytes* gamma = nullptr,
                  bool interlace = false) {
  PngBuilder builder;
  builder.Signature().Header(picture.width, picture.height, depth, 3, interlace ? 1 : 0);
  if (gamma != nullptr) builder.Chunk("gAMA", *gamma);
  builder.Chunk("PLTE", palette);
  if (alpha != nullptr) builder.Chunk("tRNS", *alpha);
  return builder.ImageData(Compress(Scanlines(picture, {0, 1, 2, 3, 4}, interlace))).End().Build();
}

TEST(Decoder, PaletteAtEveryDepth) {
  for (const std::uint8_t depth : {1, 2, 4, 8}) {
    // A full palette of 2^depth entries covers every index that Pattern can produce at this depth.
    const int entries = 1 << depth;
    Bytes palette;
    for (int i = 0; i < entries; ++i) {
      // Entry i is (i, 255 - i, i * 7) with the last value cut to a byte. For i = 40, 280 becomes
      // 24, hence the & 0xFF in the check.
      palette.insert(palette.end(),
                     {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7)});
    }
    const RawPicture picture = Pattern(17, 5, depth, depth);
    for (const bool interlace : {false, true}) {
      const png::Image image =
          png::Decode(PaletteFile(picture, depth, palette, nullptr, nullptr, interlace));
      EXPECT_EQ(image.transparency, png::ptmNone);
      for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 17; ++x) {
          const int i = static_cast<int>(picture.At(x, y));
          ASSERT_EQ(At(image, x, y), (Rgba{i, 255 - i, (i * 7) & 0xFF, 255})) << int{depth};
        }
      }
    }
  }
}

TEST(Decoder, PaletteTransparencyEntriesPastItsEndAreOpaque) {
  // There are four palette entries, all (200, 200, 200), but tRNS gives alpha to only the first
  // two.
  const RawPicture picture{4, 1, 8, {0, 1, 2, 3}};
  const Bytes alpha = {0, 128};
  const png::Image image = png::Decode(PaletteFile(picture, 8, Bytes(12, 200), &alpha));
  EXPECT_EQ(image.transparency, png::ptmPartial);
  EXPECT_EQ(At(image, 0, 0)[3], 0);
  EXPECT_EQ(At(image, 1, 0)[3], 128);
  EXPECT_EQ(At(image, 2, 0)[3], 255);
  EXPECT_EQ(At(image, 3, 0)[3], 255);
  EXPECT_EQ(At(image, 0, 0)[0], 200);  // the colour stays
}

TEST(Decoder, PaletteWithEmptyTransparencyIsPartial) {
  const Bytes alpha;
  // An empty tRNS chunk still makes the picture ptmPartial, though every pixel stays opaque.
  const png::Image image =
      png::Decode(PaletteFile(RawPicture{1, 1, 8, {0}}, 8, Bytes(3, 9), &alpha));
  EXPECT_EQ(image.transparency, png::ptmPartial);
  EXPECT_EQ(At(image, 0, 0), (Rgba{9, 9, 9, 255}));
}

TEST(Decoder, GammaMapsColourNeverAlpha) {
  // 100000 is a file gamma of 1.0. The reader is expected to raise colour to 1 / 2.2, as Gamma
  // computes: 1 goes to 21, 64 to 136, 128 to 186, 192 to 224.
  const Bytes gamma = Be32(100000);
  // Truecolour with alpha: colour brightened, alpha untouched.
  const RawPicture rgba{4, 1, 32, {0x01406480, 0x80C00001, 0xC0000040, 0xFFFFFFC0}};
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(4, 1, 8, 6)
                         .Chunk("gAMA", gamma)
                         .ImageData(Compress(Scanlines(rgba)))
                         .End()
                         .Build();
  const png::Image image = png::Decode(file);
  EXPECT_EQ(At(image, 0, 0), (Rgba{21, 136, Gamma(100, 100000), 128}));
  // 0x80C00001 is red 128, green 192, blue 0 and alpha 1. Black stays 0 and alpha stays 1.
  EXPECT_EQ(At(image, 1, 0), (Rgba{186, 224, 0, 1}));
  EXPECT_EQ(At(image, 2, 0), (Rgba{224, 0, 0, 64}));
  EXPECT_EQ(At(image, 3, 0), (Rgba{255, 255, 255, 192}));
  // Palette colours go through gamma; their tRNS alpha doesn't.
  const Bytes alpha = {64};
  const png::Image palette =
      png::Decode(PaletteFile(RawPicture{1, 1, 8, {0}}, 8, {1, 64, 128}, &alpha, &gamma));
  // The palette colour (1, 64, 128) maps like the truecolour samples above, while the tRNS alpha
  // of 64 is kept.
  EXPECT_EQ(At(palette, 0, 0), (Rgba{21, 136, 186, 64}));
  // Grey, including small grey samples after scaling (2-bit 1 is 85).
  const Bytes grey = PngBuilder()
                         .Signature()
                         .Header(2, 1, 2, 0)
                         .Chunk("gAMA", gamma)
                         .ImageData(Compress(Scanlines(RawPicture{2, 1, 2, {1, 3}})))
                         .End()
                         .Build();
  const png::Image grey_image = png::Decode(grey);
  EXPECT_EQ(At(grey_image, 0, 0),
            (Rgba{Gamma(85, 100000), Gamma(85, 100000), Gamma(85, 100000), 255}));
  // 2-bit 3 scales to 255, and 255 is a fixed point of any gamma.
  EXPECT_EQ(At(grey_image, 1, 0), (Rgba{255, 255, 255, 255}));
}

TEST(Decoder, GammaValues) {
  // 45455 and 0 leave every sample as stored; other values follow the formula exactly.
  RawPicture ramp{256, 1, 8, {}};
  // A ramp of all 256 grey levels checks every entry of whatever mapping the reader builds.
  for (std::uint64_t v = 0; v < 256; ++v) ramp.pixels.push_back(v);
  // The values span the extremes: g = 1 sends every level below 255 to 0, and 400000 brightens
  // strongly.
  for (const std::uint32_t g : {0u, 45455u, 100000u, 22727u, 1u, 400000u}) {
    const Bytes file = PngBuilder()
                           .Signature()
                           .Header(256, 1, 8, 0)
                           .Chunk("gAMA", Be32(g))
                           .ImageData(Compress(Scanlines(ramp)))
                           .End()
                           .Build();
    const png::Image image = png::Decode(file);
    for (int v = 0; v < 256; ++v) {
      // For 45455 the exponent is 100000 / 100001.0, and the test expects the identity exactly.
      const int expected = (g == 0 || g == 45455) ? v : Gamma(v, g);
      ASSERT_EQ(At(image, static_cast<std::uint32_t>(v), 0)[0], expected)
          << "g " << g << " v " << v;
    }
  }
}

// The gAMA chunk sits after IDAT, so the pixel must stay 128 instead of becoming 186.
TEST(Decoder, GammaAfterImageDataChangesNothing) {
  const RawPicture picture{1, 1, 8, {128}};
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(1, 1, 8, 0)
                         .ImageData(Compress(Scanlines(picture)))
                         .Chunk("gAMA", Be32(100000))
                         .End()
                         .Build();
  EXPECT_EQ(At(png::Decode(file), 0, 0)[0], 128);
}

// One tRNS key case: the raw chunk bytes, the raw pixels, each pixel's expected alpha, and the key
// colour the image should report after scaling.
struct KeyCase {
  std::string name;
  std::uint8_t color_type;
  std::uint8_t depth;
  Bytes trns;
  std::vector<std::uint64_t> pixels;
  std::vector<int> alphas;
  std::array<std::uint8_t, 3> transparent_rgb;
};

TEST(Decoder, TransparentColour) {
  const std::vector<KeyCase> cases = {
      {"grey8", 0, 8, Be16(7), {7, 8, 0, 7}, {0, 255, 255, 0}, {7, 7, 7}},
      // Small samples are compared raw, before scaling: 2-bit 2 is the key, not 170.
      {"grey2", 0, 2, Be16(2), {0, 1, 2, 3}, {255, 255, 0, 255}, {170, 170, 170}},
      {"grey1", 0, 1, Be16(1), {0, 1, 1, 0}, {255, 0, 0, 255}, {255, 255, 255}},
      // Out of the samples' range: nothing matches.
      {"grey4OutOfRange", 0, 4, Be16(0x13), {3, 0xF, 0, 1}, {255, 255, 255, 255}, {51, 51, 51}},
      // 16-bit samples are compared by their high byte, like the samples themselves.
      {"grey16",
       0,
       16,
       Be16(0x1234),
       {0x1234, 0x12FF, 0x1334, 0x0034},
       {0, 0, 255, 255},
       {0x12, 0x12, 0x12}},
      {"rgb8",
       2,
       8,
       {0, 1, 0, 2, 0, 3},
       {0x010203, 0x010204, 0x000000, 0x010203},
       {0, 255, 255, 0},
       {1, 2, 3}},
      {"rgb16",
       2,
       16,
       {0xAB, 0xCD, 0x00, 0x01, 0xFF, 0xFF},
       {0xABCD00FFFF00ull, 0xAB0000FFFF01ull, 0xAB0001FEFFFFull, 0x00000000FFFFull},
       {0, 0, 255, 255},
       {0xAB, 0x00, 0xFF}},
  };
  for (const KeyCase& c : cases) {
    // Only grey (type 0) and truecolour (type 2) occur here, with 1 and 3 samples per pixel.
    const unsigned bits = static_cast<unsigned>(c.depth * (c.color_type == 2 ? 3 : 1));
    const RawPicture picture{4, 1, bits, c.pixels};
    const Bytes file = PngBuilder()
                           .Signature()
                           .Header(4, 1, c.depth, c.color_type)
                           .Chunk("tRNS", c.trns)
                           .ImageData(Compress(Scanlines(picture)))
                           .End()
                           .Build();
    const png::Image image = png::Decode(file);
    // A key colour gives only alpha 0 or 255, hence ptmBit.
    EXPECT_EQ(image.transparency, png::ptmBit) << c.name;
    for (std::uint32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(At(image, x, 0)[3], c.alphas[x]) << c.name << " pixel " << x;
      // The colour itself is kept, whatever the alpha.
      const Rgba opaque = Expected(picture.At(x, 0), c.color_type, c.depth);
      EXPECT_EQ(At(image, x, 0)[0], opaque[0]) << c.name << " pixel " << x;
    }
    EXPECT_EQ(std::to_array(image.transparent_rgb), c.transparent_rgb) << c.name;
  }
}

TEST(Decoder, TransparentColourIsComparedBeforeGamma) {
  // Pixel 0 equals the key in its raw samples (0x40, 0x80, 0x80). Compared after gamma, its red
  // would be 136 and no longer match 0x40.
  const RawPicture picture{2, 1, 24, {0x408080, 0x808080}};
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(2, 1, 8, 2)
                         .Chunk("gAMA", Be32(100000))
                         .Chunk("tRNS", {0, 0x40, 0, 0x80, 0, 0x80})
                         .ImageData(Compress(Scanlines(picture)))
                         .End()
                         .Build();
  const png::Image image = png::Decode(file);
  EXPECT_EQ(At(image, 0, 0), (Rgba{Gamma(0x40, 100000), 186, 186, 0}));
  EXPECT_EQ(At(image, 1, 0), (Rgba{186, 186, 186, 255}));
}

TEST(Decoder, LargestWidthAndHeightLoad) {
  // 65535 is the largest size tried each way. The wide case makes a row of 196605 bytes plus its
  // filter byte.
  for (const auto& [width, height] :
       {std::pair<std::uint32_t, std::uint32_t>{65535, 1}, {1, 65535}}) {
    const RawPicture picture = Pattern(width, height, 24, width);
    const png::Image image =
        png::Decode(PngBuilder::Simple(picture, 8, 2, false, {4, 1}), png::PixelOrder::kRgba);
    ExpectPixels(image, picture, {2, 8});
  }
}

// Compressed rows of a small picture used by the tests of the chunk rules below.
const RawPicture kSmall = Pattern(5, 4, 24, 99);

// Every chunk-order test below must still produce kSmall exactly.
void ExpectSmall(const Bytes& file) {
  ExpectPixels(png::Decode(file, png::PixelOrder::kRgba), kSmall, {2, 8});
}

// The file mixes ancillary chunks, a private chunk and a suggested palette for a truecolour
// picture, and adds a text chunk after the image data. The test expects none of them to change the
// pixels.
TEST(Decoder, AncillaryChunksAreIgnored) {
  ExpectSmall(PngBuilder()
                  .Signature()
                  .Header(5, 4, 8, 2)
                  .Chunk("sRGB", {0})
                  .Chunk("pHYs", Bytes(9, 1))
                  .Chunk("tEXt", {'k', 0, 'v'})
                  .Chunk("zTXt", {'k', 0, 0, 0x78, 0x9C, 3, 0, 0, 0, 0, 1})
                  .Chunk("tIME", Bytes(7, 1))
                  .Chunk("iCCP", {'x', 0, 0, 1, 2})
                  .Chunk("prIv", {1, 2, 3})
                  .Chunk("PLTE", Bytes(6, 1))  // a truecolour picture's suggested palette
                  .ImageData(Compress(Scanlines(kSmall)))
                  .Chunk("tEXt", {'a', 0})
                  .End()
                  .Build());
}

// Only the cHRM chunk's CRC is wrong, and the test expects the decode to succeed.
TEST(Decoder, ChromaticityWithWrongCrcIsAccepted) {
  ExpectSmall(PngBuilder()
                  .Signature()
                  .Header(5, 4, 8, 2)
                  .ChunkWithBadCrc("cHRM", Bytes(32, 0))
                  .ImageData(Compress(Scanlines(kSmall)))
                  .End()
                  .Build());
}

TEST(Decoder, ImageDataSplitIntoManyChunks) {
  const Bytes compressed = Compress(Scanlines(kSmall));
  PngBuilder builder;
  builder.Signature().Header(5, 4, 8, 2).Chunk("IDAT", {});
  // Zero-length IDAT chunks sit between one-byte ones, so the compressed stream must be joined
  // across chunk boundaries and must survive empty chunks.
  for (const std::uint8_t byte : compressed) builder.Chunk("IDAT", {byte}).Chunk("IDAT", {});
  ExpectSmall(builder.End().Build());
}

// Here bad CRCs don't throw, unlike the bad CRC on the only IDAT chunk, which throws in the next
// test.
TEST(Decoder, ImageDataAfterThePictureIsSkippedUnread) {
  // Complete image data, then more IDAT chunks, one with a wrong CRC, one after a text chunk.
  ExpectSmall(PngBuilder()
                  .Signature()
                  .Header(5, 4, 8, 2)
                  .ImageData(Compress(Scanlines(kSmall)))
                  .ChunkWithBadCrc("IDAT", {1, 2, 3})
                  .Chunk("IDAT", {0xFF})
                  .Chunk("tEXt", {'a', 0})
                  .ChunkWithBadCrc("IDAT", {9})
                  .End()
                  .Build());
}

TEST(Decoder, DataPastTheLastRowIsIgnored) {
  // The zlib stream holds a row more than the picture; the chunk's CRC is still tested.
  Bytes rows = Scanlines(kSmall);
  // 16 bytes is one more row: a filter byte plus 5 pixels of 3 bytes.
  rows.insert(rows.end(), 16, 0);
  const Bytes compressed = Compress(rows);
  ExpectSmall(PngBuilder().Signature().Header(5, 4, 8, 2).ImageData(compressed).End().Build());
  EXPECT_THROW(png::Decode(PngBuilder()
                               .Signature()
                               .Header(5, 4, 8, 2)
                               .ChunkWithBadCrc("IDAT", compressed)
                               .End()
                               .Build()),
               png::EPngError);
}

// A source that hands out at most `piece` bytes per call and remembers how far it was read.
class MeteredSource : public png::Source {
 public:
  // Only a reference to the data is kept, so the bytes must outlive the source.
  MeteredSource(const Bytes& data, std::size_t piece) : data_(data), piece_(piece) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    // Hands out the smallest of the request, the piece and what is left. Once the data is used up
    // it returns 0.
    const std::size_t count = std::min({size, piece_, data_.size() - position_});
    std::memcpy(buffer, data_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::size_t position() const { return position_; }

 private:
  const Bytes& data_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

TEST(Decoder, NothingAfterTheEndChunkIsRead) {
  const Bytes png = PngBuilder::Simple(kSmall, 8, 2);
  Bytes file = png;
  // The 13 bytes after the IEND chunk would make a chunk header if they were read.
  file.insert(file.end(), {'g', 'a', 'r', 'b', 'a', 'g', 'e', 0, 0, 0, 0, 0, 0});
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    MeteredSource source(file, piece);
    ExpectPixels(png::Decode(source, png::PixelOrder::kRgba), kSmall, {2, 8});
    // Even when a piece of 1 MiB would allow a large read, the reader's own request sizes must end
    // exactly at the end of the IEND chunk.
    EXPECT_EQ(source.position(), png.size()) << "piece " << piece;
  }
}

TEST(Decoder, SameResultWhateverTheSourceHandsOutPerRead) {
  const RawPicture picture = Pattern(33, 20, 64, 5);
  // 16-bit RGBA with interlace (the fifth header argument) matches Pattern's 64 bits. Pieces of 1
  // and 3 bytes split chunk headers and 8-byte pixels across reads.
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(33, 20, 16, 6, 1)
                         .ImageData(Compress(Scanlines(picture, {4, 3, 2, 1, 0}, true)), 9)
                         .End()
                         .Build();
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
    MeteredSource source(file, piece);
    ExpectPixels(png::Decode(source, png::PixelOrder::kRgba), picture, {6, 16});
  }
}

TEST(Decoder, LongRowsAndManyShortRows) {
  // Rows longer than the reader's window of rows, and far more rows than fit in it.
  const RawPicture wide = Pattern(9000, 3, 64, 7);
  ExpectPixels(
      png::Decode(PngBuilder::Simple(wide, 16, 6, false, {4, 3, 1}), png::PixelOrder::kRgba), wide,
      {6, 16});
  // 5000 interlaced 3-pixel rows of 8-bit grey: many short rows, split further across the Adam7
  // passes.
  const RawPicture tall = Pattern(3, 5000, 8, 8);
  ExpectPixels(png::Decode(PngBuilder::Simple(tall, 8, 0, true, {4, 2, 3}), png::PixelOrder::kRgba),
               tall, {0, 8});
}

}  // namespace
