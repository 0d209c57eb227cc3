/*
 * Decodes one UTF-8 sequence by classifying the lead byte, checking the length and the
 * continuation bytes, and then rejecting overlong forms, surrogates and values above the Unicode
 * range. Every rejection advances by exactly one byte.
 */
#include "graphics/utf8.h"

#include <cstdint>

namespace graphics {

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length;
  char32_t cp;
  char32_t min;
  // Stray continuation bytes (0x80 to 0xBF) and leads 0xF8 to 0xFF fail all three tests and reach
  // the final else.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  // Because pos < text.size() is required, this subtraction cannot wrap.
  if (text.size() - pos < static_cast<std::size_t>(length)) {
    ++pos;
    return kReplacementCharacter;
  }
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacementCharacter;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // C0 80 builds cp 0, below min 0x80, so it yields the replacement character and advances one
  // byte; the lone 0x80 after it then yields another.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementCharacter;
  }
  pos += length;
  return cp;
}

}  // namespace graphics
