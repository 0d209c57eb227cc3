#include "ui/number_rule.h"

namespace ui {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Reads hexadecimal digits to the end of `digits` as a 32-bit pattern.
std::optional<std::uint32_t> ReadHexPattern(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  int significant = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
  }
  return pattern;
}

// Reads decimal digits to the end of `digits` as a magnitude; anything above 2^31 is
// out of reach for either sign, so reading stops there.
std::optional<std::uint32_t> ReadDecimalMagnitude(std::string_view digits) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(magnitude);
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ReadInteger(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  text.remove_prefix(i);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  std::string_view hex_digits;
  bool hex = false;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    hex = true;
    hex_digits = text.substr(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    hex_digits = text.substr(2);
  }

  if (hex) {
    const std::optional<std::uint32_t> pattern = ReadHexPattern(hex_digits);
    if (!pattern) return std::nullopt;
    // Unsigned negation wraps modulo 2^32, and the conversion to a signed type is
    // two's complement, so every pattern has a defined result.
    const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
    return static_cast<std::int32_t>(bits);
  }

  const std::optional<std::uint32_t> magnitude = ReadDecimalMagnitude(text);
  if (!magnitude) return std::nullopt;
  constexpr std::uint32_t kMaxPositive = 2147483647u;
  if (!negative && *magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

}  // namespace ui
