// The PNG conformance suite: files whose names begin with "x" are broken and must be refused;
// every other one must decode to the pixels that libpng's own decoding of its samples gives,
// turned into 8-bit colour by the rules of our pictures (16-bit samples by their high byte,
// small grey samples scaled, palette looked up, the gamma formula, tRNS as alpha). Pictures
// that the suite stores several ways must also come out the same each way.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "both_ways.h"
#include "png/decoder.h"

#if PNG_TESTS_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#include <cstdio>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSuiteDir = DASHBOARD_PNGSUITE_DIR;

std::vector<std::string> SuiteFiles() {
  std::vector<std::string> names;
  std::error_code error;
  if (!fs::is_directory(kSuiteDir, error)) return names;
  for (const auto& entry : fs::directory_iterator(kSuiteDir, error)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

png::Image DecodeFile(const std::string& name) {
  return png::Decode(ReadAll(kSuiteDir / (name + ".png")), png::PixelOrder::kRgba);
}

TEST(PngSuite, IsPresent) {
  if (SuiteFiles().empty()) GTEST_SKIP() << "the PNG conformance suite is not at " << kSuiteDir;
  EXPECT_GE(SuiteFiles().size(), 170u);
}

#if PNG_TESTS_HAVE_LIBPNG

// The gAMA value that precedes the image data, read straight from the chunks; 0 without one.
std::uint32_t GammaOf(const Bytes& file) {
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    const std::uint32_t length = base::ReadBigEndian32(&file[at]);
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (type == "IDAT") break;
    if (type == "gAMA" && length == 4) {
      return base::ReadBigEndian32(&file[at + 8]);
    }
    at += std::size_t{length} + 12;
  }
  return 0;
}

int Gamma(int v, std::uint32_t g) {
  if (g == 0) return v;
  return static_cast<int>(std::lround(255.0 * std::pow(v / 255.0, 100000.0 / (g * 2.2))));
}

// A picture as libpng hands it out with no transformation but unpacking small samples to a
// byte each: the stored sample values, plus the palette and tRNS.
struct LibpngPicture {
  std::uint32_t width = 0, height = 0;
  int depth = 0, color_type = 0;
  std::size_t row_bytes = 0;
  Bytes samples;
  std::vector<std::array<int, 3>> palette;
  bool has_trns = false;
  std::vector<int> trns_alpha;
  std::array<int, 3> trns_color{};  // grey in [0]
};

// libpng reports failures by longjmp, so nothing with a destructor lives in this frame
// between setjmp and the end.
bool ReadWithLibpng(const char* path, LibpngPicture* out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_bytep* rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    delete[] rows;
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->depth = png_get_bit_depth(png, info);
  out->color_type = png_get_color_type(png, info);
  if (out->depth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out->row_bytes = png_get_rowbytes(png, info);
  out->samples.resize(out->row_bytes * out->height);
  rows = new png_bytep[out->height];
  for (std::uint32_t y = 0; y < out->height; ++y) rows[y] = &out->samples[y * out->row_bytes];
  png_read_image(png, rows);
  png_read_end(png, nullptr);

  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    for (int i = 0; i < entries; ++i)
      out->palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  }
  png_bytep alpha = nullptr;
  int alpha_entries = 0;
  png_color_16p color = nullptr;
  if (png_get_tRNS(png, info, &alpha, &alpha_entries, &color) != 0) {
    out->has_trns = true;
    if (out->color_type == PNG_COLOR_TYPE_PALETTE) {
      for (int i = 0; i < alpha_entries; ++i) out->trns_alpha.push_back(alpha[i]);
    } else if (out->color_type == PNG_COLOR_TYPE_GRAY) {
      out->trns_color = {color->gray, 0, 0};
    } else {
      out->trns_color = {color->red, color->green, color->blue};
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  delete[] rows;
  return true;
}

// The picture as our rules make it from libpng's samples, as RGBA bytes.
Bytes Expectation(const LibpngPicture& p, std::uint32_t gamma, png::TPngTransparencyMode* mode) {
  const int channels = p.color_type == 2 ? 3 : p.color_type == 4 ? 2 : p.color_type == 6 ? 4 : 1;
  const int wide = p.depth == 16 ? 2 : 1;
  *mode = (p.color_type == 4 || p.color_type == 6) ? png::ptmPartial
          : p.has_trns ? (p.color_type == 3 ? png::ptmPartial : png::ptmBit)
                       : png::ptmNone;
  Bytes out;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const std::uint8_t* s = &p.samples[y * p.row_bytes + std::size_t{x} * channels * wide];
      // The stored value of channel i, and its 8-bit reduction.
      auto raw = [&](int i) { return wide == 2 ? (s[2 * i] << 8) | s[2 * i + 1] : int{s[i]}; };
      auto eight = [&](int i) {
        if (wide == 2) return raw(i) >> 8;
        return p.depth < 8 ? raw(i) * 255 / ((1 << p.depth) - 1) : raw(i);
      };
      // The transparent colour is compared as stored, by high byte for 16-bit samples.
      auto key = [&](int i) {
        return wide == 2 ? (raw(i) >> 8) == (p.trns_color[static_cast<std::size_t>(i)] >> 8)
                         : raw(i) == p.trns_color[static_cast<std::size_t>(i)];
      };
      int r = 0, g = 0, b = 0, a = 255;
      switch (p.color_type) {
        case 0:
          r = g = b = eight(0);
          if (p.has_trns && key(0)) a = 0;
          break;
        case 2:
          r = eight(0), g = eight(1), b = eight(2);
          if (p.has_trns && key(0) && key(1) && key(2)) a = 0;
          break;
        case 3: {
          const auto& entry = p.palette.at(static_cast<std::size_t>(s[0]));
          r = entry[0], g = entry[1], b = entry[2];
          if (s[0] < p.trns_alpha.size()) a = p.trns_alpha[s[0]];
          break;
        }
        case 4:
          r = g = b = eight(0);
          a = eight(1);
          break;
        default:
          r = eight(0), g = eight(1), b = eight(2);
          a = eight(3);
          break;
      }
      out.insert(
          out.end(),
          {static_cast<std::uint8_t>(Gamma(r, gamma)), static_cast<std::uint8_t>(Gamma(g, gamma)),
           static_cast<std::uint8_t>(Gamma(b, gamma)), static_cast<std::uint8_t>(a)});
    }
  }
  return out;
}

#endif  // PNG_TESTS_HAVE_LIBPNG

class PngSuiteFile : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteFile, RefusedOrDecodedLikeLibpng) {
  const std::string& name = GetParam();
  if (name[0] == 'x') {
    EXPECT_THROW(DecodeFile(name), png::EPngError);
    return;
  }
  png::Image image;
  try {
    image = DecodeFile(name);
  } catch (const png::EPngError& error) {
    FAIL() << error.Message();
  }
#if PNG_TESTS_HAVE_LIBPNG
  LibpngPicture reference;
  const std::string path = (kSuiteDir / (name + ".png")).string();
  ASSERT_TRUE(ReadWithLibpng(path.c_str(), &reference));
  png::TPngTransparencyMode mode = png::ptmNone;
  const Bytes expected = Expectation(reference, GammaOf(ReadAll(path)), &mode);
  ASSERT_EQ(image.width, reference.width);
  ASSERT_EQ(image.height, reference.height);
  EXPECT_EQ(image.transparency, mode);
  ASSERT_EQ(image.pixels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); i += 4) {
    ASSERT_TRUE(std::equal(expected.begin() + static_cast<std::ptrdiff_t>(i),
                           expected.begin() + static_cast<std::ptrdiff_t>(i + 4),
                           image.pixels.begin() + static_cast<std::ptrdiff_t>(i)))
        << "first difference at pixel " << i / 4 % image.width << "," << i / 4 / image.width;
  }
#else
  EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height * 4);
#endif
}

// Both ways of inflating give the same picture or the same failure, and a sound picture is
// inflated all at once where the build can.
TEST_P(PngSuiteFile, AlikeStreamingAndAllAtOnce) {
  const std::string& name = GetParam();
  const both_ways::Outcome outcome =
      both_ways::ExpectAlike(ReadAll((kSuiteDir / (name + ".png")).string()));
  if (name[0] != 'x') {
    EXPECT_TRUE(outcome.inflated_at_once);
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, PngSuiteFile, ::testing::ValuesIn(SuiteFiles()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PngSuiteFile);

TEST(PngSuite, PicturesStoredSeveralWaysDecodeAlike) {
  const std::vector<std::string> names = SuiteFiles();
  if (names.empty()) GTEST_SKIP() << "the PNG conformance suite is not at " << kSuiteDir;
  auto has = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& name : names) {
    const std::string kind = name.substr(4);
    // Interlaced against non-interlaced, image data split in chunks of 1, 2 or 4 bytes or
    // kept whole, and every compression level: the same picture each time.
    if (name.rfind("basi", 0) == 0 && has("basn" + kind)) pairs.emplace_back(name, "basn" + kind);
    if (name.rfind("oi", 0) == 0 && has("basn" + kind)) pairs.emplace_back(name, "basn" + kind);
    if (name[0] == 'z' && name != "z00n2c08") pairs.emplace_back(name, "z00n2c08");
    if (name[0] == 's' && name[3] == 'i' && has(name.substr(0, 3) + "n" + kind)) {
      pairs.emplace_back(name, name.substr(0, 3) + "n" + kind);
    }
  }
  ASSERT_GE(pairs.size(), 40u);
  for (const auto& [a, b] : pairs) {
    const png::Image first = DecodeFile(a);
    const png::Image second = DecodeFile(b);
    EXPECT_EQ(first.width, second.width) << a << " " << b;
    EXPECT_EQ(first.transparency, second.transparency) << a << " " << b;
    EXPECT_TRUE(first.pixels == second.pixels) << a << " differs from " << b;
  }
}

}  // namespace
