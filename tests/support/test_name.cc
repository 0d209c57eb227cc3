/*
 * Makes any byte string readable as plain ASCII for test names by decoding UTF-8 one character at
 * a time and escaping whatever could hide or pass for an escape; Quoted adds the surrounding
 * double quotes.
 */
#include "support/test_name.h"

#include <cstdio>
#include <optional>

#include "base/utf8.h"

namespace test_name {

std::string Escaped(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = base::TryDecodeUtf8(text, pos);
    char code[16];
    if (!c) {
      std::snprintf(code, sizeof(code), "<0x%02X>", static_cast<unsigned char>(text[start]));
      out += code;
    } else if (*c == '\\' || *c == '"' || *c == '<') {
      out += '\\';
      out += static_cast<char>(*c);
    } else if (*c == '\t') {
      out += "\\t";
    } else if (*c == '\n') {
      out += "\\n";
    } else if (*c == '\r') {
      out += "\\r";
    } else if (*c >= 0x20 && *c < 0x7F) {
      out += static_cast<char>(*c);
    } else {
      std::snprintf(code, sizeof(code), "<U+%04X>", static_cast<unsigned>(*c));
      out += code;
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return '"' + Escaped(text) + '"'; }

}  // namespace test_name
