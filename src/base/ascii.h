#pragma once

#include <string_view>

namespace base {

// Case rules for names that are ASCII by their format: file extensions, font families, the
// names of a form description. Bad input: there is none; a byte outside A-Z and a-z is
// its own case, so the bytes of a character beyond ASCII compare exactly.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace base
