/*
 * Builds PNG files byte by byte for tests. PngBuilder methods chain, each appending to one buffer:
 * the signature, chunks of length, type, data and a CRC taken over type and data, and image data
 * split across IDAT chunks. Free helpers build these parts. Scanlines packs a picture's pixels row
 * by row, either whole or in the seven Adam7 passes, filters each row against the previous
 * unfiltered row of the same pass, and puts the filter type byte before each row. Predictor is
 * also the reference that the unfilter tests reconstruct rows with.
 */
#include "support/png_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace png_builder {

namespace {

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes ChunkWithCrc(std::string_view type, const Bytes& data, std::uint32_t crc) {
  // The CRC is taken as given, so callers can write a wrong one on purpose.
  Bytes out = ChunkHead(static_cast<std::uint32_t>(data.size()), type);
  Append(out, data);
  Append(out, Be32(crc));
  return out;
}

// Packs pixels x0, x0 + dx, ... of row y into bytes, most significant bits first.
Bytes PackRow(const RawPicture& picture, std::uint32_t y, std::uint32_t x0, std::uint32_t dx) {
  Bytes row;
  unsigned bits_in_byte = 0;
  std::uint8_t current = 0;
  for (std::uint32_t x = x0; x < picture.width; x += dx) {
    const std::uint64_t value = picture.At(x, y);
    for (int bit = static_cast<int>(picture.bits_per_pixel) - 1; bit >= 0; --bit) {
      current = static_cast<std::uint8_t>((current << 1) | ((value >> bit) & 1));
      if (++bits_in_byte == 8) {
        row.push_back(current);
        current = 0;
        bits_in_byte = 0;
      }
    }
  }
  // A partial last byte is padded with zero bits on the right; e.g. three 1-bit pixels 1,0,1 give
  // 0b101, shifted by 5 to 0b10100000.
  if (bits_in_byte > 0) row.push_back(static_cast<std::uint8_t>(current << (8 - bits_in_byte)));
  return row;
}

}  // namespace

Bytes SignatureBytes() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

Bytes ChunkBytes(std::string_view type, const Bytes& data) {
  return ChunkWithCrc(type, data, Crc(type, data));
}

Bytes ChunkHead(std::uint32_t length, std::string_view type) {
  Bytes out = Be32(length);
  out.insert(out.end(), type.begin(), type.end());
  return out;
}

std::uint32_t Crc(std::string_view type, const Bytes& data) {
  // The type is part of the checksummed bytes, followed by the data.
  uLong crc =
      crc32(0L, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
  // zlib treats a null buffer as a request for the initial value, so empty data is skipped.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return static_cast<std::uint32_t>(crc);
}

Bytes Compress(const Bytes& raw, int level) {
  // compressBound leaves room for the worst case; `size` goes in as that capacity and comes back
  // as the length written, which the resize uses.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

Bytes Be16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Be32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes HeaderData(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                 std::uint8_t color_type, std::uint8_t interlace, std::uint8_t compression,
                 std::uint8_t filter) {
  Bytes data = Be32(width);
  Append(data, Be32(height));
  // The bytes follow the header's layout (bit depth, colour type, compression, filter, interlace),
  // not the argument order.
  data.insert(data.end(), {bit_depth, color_type, compression, filter, interlace});
  return data;
}

int Predictor(std::uint8_t type, int a, int b, int c) {
  switch (type) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      // The sum is taken in int, so it cannot wrap at 8 bits, and it rounds down; e.g. a=255,
      // b=254 gives 254.
      return (a + b) / 2;
    case 4: {
      // Ties favour a, then b; e.g. a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c is chosen.
      const int p = a + b - c;
      const int pa = std::abs(p - a);
      const int pb = std::abs(p - b);
      const int pc = std::abs(p - c);
      if (pa <= pb && pa <= pc) return a;
      return pb <= pc ? b : c;
    }
    default:
      // Type 0 and any unknown type predict zero, so the bytes pass through unchanged.
      return 0;
  }
}

Bytes FilterRow(std::uint8_t type, const Bytes& row, const Bytes& above, unsigned stride) {
  Bytes out(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    // a and c come from unfiltered bytes one pixel to the left; before the first pixel they count
    // as zero.
    const int a = i >= stride ? row[i - stride] : 0;
    const int c = i >= stride ? above[i - stride] : 0;
    // The cast wraps the difference modulo 256, the inverse of the addition that unfiltering
    // performs.
    out[i] = static_cast<std::uint8_t>(row[i] - Predictor(type, a, above[i], c));
  }
  return out;
}

Bytes Scanlines(const RawPicture& picture, const std::vector<std::uint8_t>& filters,
                bool interlace) {
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  static constexpr Pass kWhole[1] = {{0, 0, 1, 1}};
  static constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  // Stride is bytes per whole pixel, at least 1 for depths below 8; e.g. 24 bits gives 3.
  const unsigned stride = picture.bits_per_pixel < 8 ? 1 : picture.bits_per_pixel / 8;
  Bytes out;
  std::size_t row_number = 0;
  const Pass* passes = interlace ? kAdam7 : kWhole;
  for (std::size_t p = 0; p < (interlace ? 7u : 1u); ++p) {
    const Pass& pass = passes[p];
    // A pass with no columns writes no rows; e.g. at width 4 the pass starting at x0 4 is skipped.
    if (pass.x0 >= picture.width) continue;
    Bytes above;
    for (std::uint32_t y = pass.y0; y < picture.height; y += pass.dy) {
      const Bytes row = PackRow(picture, y, pass.x0, pass.dx);
      // Each pass starts with an empty `above`, so its first row is filtered against zeros.
      if (above.empty()) above.assign(row.size(), 0);
      // Filter types cycle across all rows of all passes, so `filters` must not be empty.
      const std::uint8_t type = filters[row_number++ % filters.size()];
      out.push_back(type);
      Append(out, FilterRow(type, row, above, stride));
      // The next row is filtered against this unfiltered row, not against its filtered bytes.
      above = row;
    }
  }
  return out;
}

PngBuilder& PngBuilder::Signature() {
  Append(bytes_, SignatureBytes());
  return *this;
}

PngBuilder& PngBuilder::Chunk(std::string_view type, const Bytes& data) {
  Append(bytes_, ChunkBytes(type, data));
  return *this;
}

PngBuilder& PngBuilder::ChunkWithBadCrc(std::string_view type, const Bytes& data) {
  // Flipping one bit guarantees the stored CRC differs from the correct one.
  Append(bytes_, ChunkWithCrc(type, data, Crc(type, data) ^ 0x00010000u));
  return *this;
}

PngBuilder& PngBuilder::Header(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                               std::uint8_t color_type, std::uint8_t interlace) {
  return Chunk("IHDR", HeaderData(width, height, bit_depth, color_type, interlace));
}

PngBuilder& PngBuilder::ImageData(const Bytes& compressed, std::size_t pieces) {
  // Rounds up: 10 bytes in 4 pieces gives sizes 3,3,3,1; 2 bytes in 3 gives 1,1,0, so a piece can
  // be an empty IDAT chunk.
  const std::size_t size = (compressed.size() + pieces - 1) / pieces;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t begin = std::min(compressed.size(), i * size);
    const std::size_t end = std::min(compressed.size(), begin + size);
    Chunk("IDAT", Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(begin),
                        compressed.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return *this;
}

PngBuilder& PngBuilder::End() { return Chunk("IEND", {}); }

PngBuilder& PngBuilder::Raw(const Bytes& bytes) {
  Append(bytes_, bytes);
  return *this;
}

Bytes PngBuilder::Simple(const RawPicture& picture, std::uint8_t bit_depth, std::uint8_t color_type,
                         bool interlace, const std::vector<std::uint8_t>& filters) {
  // The chunks go in the order signature, IHDR, IDAT, IEND.
  return PngBuilder()
      .Signature()
      .Header(picture.width, picture.height, bit_depth, color_type, interlace ? 1 : 0)
      .ImageData(Compress(Scanlines(picture, filters, interlace)))
      .End()
      .Build();
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // Through std::filesystem, so that a UTF-8 name reaches Windows as the same name the
  // program under test opens it by, not in the narrow code page.
  std::ofstream out(std::filesystem::path(std::u8string(path.begin(), path.end())),
                    std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Checking again after close also catches write errors reported only when the buffer is flushed.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace png_builder
