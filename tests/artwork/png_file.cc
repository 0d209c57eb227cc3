/*
 * Reads files whole into byte vectors and offers two views of a PNG. SplitChunks walks the chunk
 * layout after the 8-byte signature and records whether each chunk's CRC-32 matches. LoadPicture
 * hands the bytes to the application's png::Decode with RGBA order and repacks the flat sample
 * buffer into one Rgba per pixel. Broken framing surfaces as std::runtime_error, and decoding
 * failures as whatever the decoder throws.
 */
#include "png_file.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/byte_order.h"

namespace artwork_test {
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Chunk> SplitChunks(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) {
    throw std::runtime_error("not a PNG signature");
  }
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < file.size()) {
    // Each chunk needs 12 bytes of framing around its data: 4 for the length, 4 for the type and 4
    // for the CRC.
    if (file.size() - at < 12) throw std::runtime_error("a chunk is cut short");
    const std::uint32_t length = base::ReadBigEndian32(&file[at]);
    // Subtracting is done only after the 12-byte check, so it cannot wrap, and comparing against
    // length means a huge length can't overflow at + 12 + length.
    if (file.size() - at - 12 < length) throw std::runtime_error("a chunk is cut short");
    Chunk chunk;
    chunk.type.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The CRC covers the type and the data but not the length field, so it starts at at + 4 and
    // spans length + 4 bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], length + 4);
    chunk.crc_ok = crc == base::ReadBigEndian32(&file[at + 8 + length]);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

Picture LoadPicture(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  const png::Image image = png::Decode(bytes, png::PixelOrder::kRgba);
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.transparency = image.transparency;
  picture.pixels.reserve(image.pixels.size() / 4);
  // The i + 3 bound drops a trailing partial group: 10 samples give two pixels and ignore the last
  // two samples.
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    picture.pixels.push_back(
        {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]});
  }
  return picture;
}

}  // namespace artwork_test
