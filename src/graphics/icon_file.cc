/*
 * Walks an icon file's directory, decoding each entry's bytes as a PNG into a canvas-ordered
 * bitmap, and stops at the first entry or picture that lies outside the data.
 */
#include "graphics/icon_file.h"

#include "base/byte_order.h"
#include "graphics/png_image.h"
#include "png/decoder.h"

namespace graphics {

std::vector<Bitmap> ReadIconFile(std::span<const std::uint8_t> data) {
  constexpr std::size_t kHeaderBytes = 6;
  constexpr std::size_t kEntryBytes = 16;
  // Data shorter than the header gives a count of 0, so no entry is read.
  const std::size_t count = data.size() >= kHeaderBytes ? base::ReadLittleEndian16(&data[4]) : 0;
  std::vector<Bitmap> images;
  // The loop also ends when the next 16-byte entry would run past the data, even if the count
  // claims more.
  for (std::size_t i = 0; i < count && kHeaderBytes + kEntryBytes * (i + 1) <= data.size(); ++i) {
    const std::size_t entry = kHeaderBytes + kEntryBytes * i;
    const std::uint32_t size = base::ReadLittleEndian32(&data[entry + 8]);
    const std::uint32_t offset = base::ReadLittleEndian32(&data[entry + 12]);
    // The test is written as size > data.size() - offset so that offset + size cannot overflow;
    // with 120 bytes, offset 100 and size 50, 50 > 20 stops the reading.
    if (offset > data.size() || size > data.size() - offset) break;
    images.push_back(ToBitmap(png::Decode(data.subspan(offset, size), png::PixelOrder::kBgra)));
  }
  return images;
}

}  // namespace graphics
