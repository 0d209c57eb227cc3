#include "ui/scaling.h"

#include <cstdint>
#include <limits>

namespace ui {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t divisor = c;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Round half away from zero: add half the divisor to the magnitude before dividing.
  const std::int64_t half = divisor / 2;
  const std::int64_t quotient =
      product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(quotient);
}

graphics::Rect ScaleRect(const graphics::Rect& rect, int n, int d) {
  return {MulDiv(rect.left, n, d), MulDiv(rect.top, n, d), MulDiv(rect.right, n, d),
          MulDiv(rect.bottom, n, d)};
}

}  // namespace ui
