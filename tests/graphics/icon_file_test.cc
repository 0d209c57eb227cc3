/*
 * Tests ReadIconFile against icon files built in memory: a six-byte header, then one sixteen-byte
 * directory entry per picture, then the PNG pictures back to back. IconFile lets a test make the
 * header's count disagree with the entries actually written and push the last entry's offset past
 * the data. The cases check that entries come out in order, that an entry whose picture lies
 * outside the file is dropped, and that a picture which fails to decode fails the whole file with
 * the PNG decoder's error.
 */
#include "graphics/icon_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png/decoder.h"
#include "png_fixture.h"

namespace graphics {
namespace {

using graphics_test::Bytes;
namespace fx = graphics_test;

// Lowest byte first, `bytes` of them: 0x0102 written as two bytes gives 02 01.
void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file whose entries hold `pictures`, laid out as the resource compiler writes it.
// `claimed_count` stands in the header; `shift_last` moves the last entry's offset.
Bytes IconFile(const std::vector<Bytes>& pictures, std::size_t claimed_count,
               std::uint32_t shift_last = 0) {
  Bytes out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon
  PutLittleEndian(out, static_cast<std::uint32_t>(claimed_count), 2);
  // The first picture starts right after the header and the directory: with two pictures, 6 + 2 *
  // 16 = 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out.insert(out.end(), {0, 0, 0, 0});  // size in the old form, palette, reserved
    PutLittleEndian(out, 1, 2);           // planes
    PutLittleEndian(out, 32, 2);          // bits per pixel
    PutLittleEndian(out, static_cast<std::uint32_t>(pictures[i].size()), 4);
    // A shift of 1 moves the last picture's start one byte later, so its stated size runs one byte
    // past the end of the file.
    PutLittleEndian(out, offset + (i + 1 == pictures.size() ? shift_last : 0), 4);
    offset += static_cast<std::uint32_t>(pictures[i].size());
  }
  for (const Bytes& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());
  return out;
}

TEST(IconFileTest, ReadsTheEntriesInOrderAndStopsAtOneOutsideTheData) {
  const std::vector<Bytes> pictures = {fx::SolidRgbaPng(2, 2, 0x102030FF),
                                       fx::SolidRgbaPng(3, 1, 0x405060FF)};
  const struct {
    const char* name;
    Bytes file;
    std::vector<int> widths;
  } cases[] = {
      {"both entries", IconFile(pictures, 2), {2, 3}},
      {"the last picture lies past the end", IconFile(pictures, 2, 1), {2}},
      {"the header claims more entries than there are", IconFile(pictures, 9), {2, 3}},
      {"no entries", IconFile({}, 0), {}},
      {"shorter than a header", Bytes{0, 0, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Bitmap> images = ReadIconFile(c.file);
    // Asserted rather than expected, so the loop below never indexes past either vector.
    ASSERT_EQ(images.size(), c.widths.size());
    for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i].width, c.widths[i]);
  }
  // Pixel values are checked once, on the well-formed file, after the cases have checked only
  // widths.
  const std::vector<Bitmap> images = ReadIconFile(IconFile(pictures, 2));
  EXPECT_EQ(images[0].Pixel(1, 1), Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(images[1].Pixel(2, 0), Rgb(0x40, 0x50, 0x60));
  EXPECT_EQ(images[1].transparency, Transparency::kBlended);  // RGBA pictures carry alpha
}

TEST(IconFileTest, APictureThatDoesntReadFailsTheWholeFile) {
  Bytes broken = fx::SolidRgbaPng(2, 2, 0x102030FF);
  broken[20] ^= 0xFF;  // the header's checksum no longer matches
  EXPECT_THROW(ReadIconFile(IconFile({fx::SolidRgbaPng(1, 1, 0xFFFFFFFF), broken}, 2)),
               png::EPngError);
}

}  // namespace
}  // namespace graphics
