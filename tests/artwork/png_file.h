#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork_test {

std::vector<std::uint8_t> ReadBytes(const std::string& path);

// One chunk of a PNG file as stored, with whether its CRC-32 matched.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
  bool crc_ok = false;
};

// Splits a PNG file into its chunks after checking the signature; fails the calling test
// (through an exception) when the file is cut short.
std::vector<Chunk> SplitChunks(const std::vector<std::uint8_t>& file);

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 255;
};

// The pixels of an 8-bit truecolour picture, with or without alpha, not interlaced: the
// only kinds the artwork is stored as. Anything else throws.
struct Picture {
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int interlace = 0;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture DecodePicture(const std::vector<Chunk>& chunks);

}  // namespace artwork_test
