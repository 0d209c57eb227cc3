/*
 * Converts between UTF-8, UTF-16 and code points; decoding checks a sequence's lead byte, its
 * length, its continuation bytes and its shortest form before accepting it, and encoding picks the
 * count of bytes or units from the value's range.
 */
#include "base/utf8.h"

#include <cstdint>

namespace base {
namespace {

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

std::optional<char32_t> TryDecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t code;
  char32_t shortest;  // the least value that needs this many bytes
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, shortest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, shortest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, shortest = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  // A cut-short sequence, such as E2 with only one byte after it, yields nothing and moves pos by
  // one byte only.
  if (text.size() - pos < length) {
    ++pos;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsUtf8ContinuationByte(text[pos + i])) {
      ++pos;
      return std::nullopt;
    }
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // C0 80 gives 0, below the shortest 0x80, so it is refused as overlong; ED A0 80 gives 0xD800, a
  // surrogate, and is refused too.
  if (code < shortest || !IsScalarValue(code)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return code;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (!IsScalarValue(c)) c = kReplacementCharacter;
  const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace base

namespace base {

void AppendUtf16(char32_t c, std::u16string& out) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c >= 0x10000) {
    // For U+1F600 the offset is 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
    // = 0xDE00.
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // One unit per byte is an upper bound: one to three bytes give one unit, four bytes give two,
  // and a bad byte gives one.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) AppendUtf16(DecodeUtf8(utf8, pos), out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    char32_t c = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // A high surrogate is joined only when a low one follows it; the ++i consumes that low unit.
      c = 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    // AppendUtf8 writes a lone surrogate as the replacement character.
    AppendUtf8(c, out);
  }
  return out;
}

}  // namespace base
