/*
 * Builds the 256-entry gamma lookup that the row converter applies to 8-bit colour samples.
 */
#include "png/gamma.h"

#include <cmath>

namespace png {

std::array<std::uint8_t, 256> GammaTable(std::uint32_t g) {
  std::array<std::uint8_t, 256> table{};
  if (g == 0) {
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    return table;
  }
  // With g = 100000 the power is 1 / 2.2, about 0.4545, so sample 64 maps to 255 × 0.251^0.4545 ≈
  // 136. For any positive g, 0 and 255 stay fixed.
  const double power = 1.0 / (static_cast<double>(g) / 100000.0 * 2.2);
  for (int v = 0; v < 256; ++v) {
    const double mapped = 255.0 * std::pow(static_cast<double>(v) / 255.0, power);
    table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(mapped));
  }
  return table;
}

}  // namespace png
