#include "platform/sdl/x11/xft_dpi.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The value of one "Xft.dpi: value" line, or a non-positive number when it is none.
double ValueOf(std::string_view value) {
  value = TrimBlanks(value);
  double number = 0;
  // from_chars, unlike strtod, does not follow the locale's decimal separator, and the
  // resource database always writes a full stop.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
    return 0;
  }
  return number;
}

}  // namespace

int ParseXftDpi(std::string_view resources) {
  while (!resources.empty()) {
    const auto end_of_line = resources.find('\n');
    std::string_view line = resources.substr(0, end_of_line);
    resources.remove_prefix(end_of_line == std::string_view::npos ? resources.size()
                                                                  : end_of_line + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") {
      continue;
    }
    const double dpi = ValueOf(line.substr(colon + 1));
    if (dpi <= 0) return kDefaultPixelsPerInch;
    const double rounded = std::floor(dpi + 0.5);
    return static_cast<int>(
        std::clamp(rounded, double{kMinPixelsPerInch}, double{kMaxPixelsPerInch}));
  }
  return kDefaultPixelsPerInch;
}

}  // namespace platform
