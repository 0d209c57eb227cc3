#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png/decoder.h"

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

// A picture as the application's PNG reader delivers it: 8-bit samples, straight alpha.
struct Picture {
  int width = 0;
  int height = 0;
  png::TPngTransparencyMode transparency = png::ptmNone;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG file with the application's own reader; throws what the reader throws.
Picture LoadPicture(const std::string& path);

}  // namespace artwork_test
