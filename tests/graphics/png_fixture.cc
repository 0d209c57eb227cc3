#include "png_fixture.h"

#include <zlib.h>

#include <stdexcept>

namespace graphics_test {

namespace {

void PutU32(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

Chunk Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
           std::uint8_t color_type) {
  Bytes data;
  PutU32(data, width);
  PutU32(data, height);
  data.insert(data.end(), {bit_depth, color_type, 0, 0, 0});
  return {"IHDR", data};
}

Chunk Gama(std::uint32_t gamma) {
  Bytes data;
  PutU32(data, gamma);
  return {"gAMA", data};
}

Chunk Plte(const std::vector<std::uint32_t>& rgb) {
  Bytes data;
  for (std::uint32_t c : rgb) {
    data.insert(data.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c)});
  }
  return {"PLTE", data};
}

Chunk Trns(const Bytes& data) { return {"tRNS", data}; }

Chunk Idat(const std::vector<Bytes>& rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  packed.resize(size);
  return {"IDAT", packed};
}

Chunk Iend() { return {"IEND", {}}; }

Bytes Png(const std::vector<Chunk>& chunks) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& chunk : chunks) {
    PutU32(out, static_cast<std::uint32_t>(chunk.data.size()));
    const std::size_t crc_start = out.size();
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    const uLong crc = crc32(0, out.data() + crc_start, static_cast<uInt>(out.size() - crc_start));
    PutU32(out, static_cast<std::uint32_t>(crc));
  }
  return out;
}

Bytes SolidRgbaPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgba) {
  Bytes row;
  for (std::uint32_t x = 0; x < width; ++x) {
    row.insert(row.end(),
               {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)});
  }
  return Png({Ihdr(width, height, 8, 6), Idat(std::vector<Bytes>(height, row)), Iend()});
}

}  // namespace graphics_test
