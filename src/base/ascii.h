#pragma once

#include <string_view>

namespace base {

// Letters and case for names that are ASCII by their format: file extensions, font
// families, PNG chunk types, the names of a form description. Bad input: there is none;
// only A-Z and a-z are letters, and every other byte is its own case, so the bytes of a
// character beyond ASCII are never letters and compare exactly.
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace base
