#pragma once

// Builds small PNG files chunk by chunk, so each test shows the picture it reads.

#include <cstdint>
#include <string>
#include <vector>

namespace graphics_test {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
  std::string type;
  Bytes data;
};

Chunk Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
           std::uint8_t color_type);
Chunk Gama(std::uint32_t gamma);
Chunk Plte(const std::vector<std::uint32_t>& rgb);  // 0xRRGGBB each
Chunk Trns(const Bytes& data);
// IDAT holding `rows`, each given without its filter byte (filter 0 is added).
Chunk Idat(const std::vector<Bytes>& rows);
Chunk Iend();

// The signature followed by `chunks`, each with its length and CRC.
Bytes Png(const std::vector<Chunk>& chunks);

// An 8-bit RGBA picture whose every pixel is `rgba` (0xRRGGBBAA).
Bytes SolidRgbaPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgba);

}  // namespace graphics_test
