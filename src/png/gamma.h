#pragma once

#include <array>
#include <cstdint>

namespace png {

// The table that maps every 8-bit colour sample through the gamma of a gAMA value `g`:
// v becomes the nearest integer to 255 * (v / 255) ^ (1 / (g / 100000 * 2.2)). A value
// of 0 (or no gAMA chunk) leaves every sample unchanged.
std::array<std::uint8_t, 256> GammaTable(std::uint32_t g);

}  // namespace png
