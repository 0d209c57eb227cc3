#include "png_file.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace artwork_test {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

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
    if (file.size() - at < 12) throw std::runtime_error("a chunk is cut short");
    const std::uint32_t length = U32(&file[at]);
    if (file.size() - at - 12 < length) throw std::runtime_error("a chunk is cut short");
    Chunk chunk;
    chunk.type.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], length + 4);
    chunk.crc_ok = crc == U32(&file[at + 8 + length]);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

Picture DecodePicture(const std::vector<Chunk>& chunks) {
  if (chunks.empty() || chunks[0].type != "IHDR" || chunks[0].data.size() != 13) {
    throw std::runtime_error("no IHDR first");
  }
  const std::uint8_t* h = chunks[0].data.data();
  Picture picture;
  picture.width = static_cast<int>(U32(h));
  picture.height = static_cast<int>(U32(h + 4));
  picture.bit_depth = h[8];
  picture.colour_type = h[9];
  picture.interlace = h[12];
  if (picture.bit_depth != 8 || (picture.colour_type != 2 && picture.colour_type != 6) ||
      picture.interlace != 0) {
    throw std::runtime_error("not 8-bit truecolour without interlace");
  }
  const std::size_t bpp = picture.colour_type == 2 ? 3 : 4;
  const std::size_t stride = bpp * static_cast<std::size_t>(picture.width);

  std::vector<std::uint8_t> compressed;
  for (const Chunk& c : chunks) {
    if (c.type == "IDAT") compressed.insert(compressed.end(), c.data.begin(), c.data.end());
  }
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(picture.height));
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, compressed.data(), compressed.size()) != Z_OK ||
      raw_size != raw.size()) {
    throw std::runtime_error("the image data doesn't inflate to the picture's size");
  }

  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> row(stride);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = previous[i];
      const int c = i >= bpp ? previous[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          throw std::runtime_error("unknown row filter");
      }
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x) {
      const std::uint8_t* p = &row[x * bpp];
      picture.pixels.push_back({p[0], p[1], p[2], bpp == 4 ? p[3] : 255});
    }
    previous = row;
  }
  return picture;
}

}  // namespace artwork_test
