#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The character that stands in for bytes that are not well-formed UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether `byte` continues a UTF-8 sequence rather than beginning a character.
constexpr bool IsUtf8ContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Decodes the character that starts at `text[pos]` and moves `pos` past it; `pos` must be
// below text.size().
//
// Bad input: a byte that does not begin a well-formed sequence (a stray continuation
// byte, a lead byte without all of its continuation bytes, an overlong form, a surrogate,
// a value above U+10FFFF) yields nothing and is consumed alone. Decoding therefore always
// advances and picks up again at the very next byte, so no well-formed character after a
// bad byte is lost. Each caller decides what a bad byte stands for: drawing shows
// kReplacementCharacter, the title rule keeps the byte as it is, the form reader refuses
// the text.
std::optional<char32_t> TryDecodeUtf8(std::string_view text, std::size_t& pos);

// TryDecodeUtf8 for text that is shown or judged character by character: a bad byte
// stands for kReplacementCharacter.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  return TryDecodeUtf8(text, pos).value_or(kReplacementCharacter);
}

// Appends the UTF-8 form of `c` to `out`. Bad input: a surrogate or a value above
// U+10FFFF, which no UTF-8 text may hold, is written as kReplacementCharacter.
void AppendUtf8(char32_t c, std::string& out);

}  // namespace base

namespace base {

// UTF-16, the text of the Windows API (where wchar_t holds one UTF-16 unit) and of its
// clipboard. Bad input: an unpaired surrogate becomes kReplacementCharacter in UTF-8;
// ill-formed UTF-8 becomes kReplacementCharacter in UTF-16, byte by byte as DecodeUtf8
// reads it.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Appends the UTF-16 form of `c` to `out`: one unit, or a surrogate pair above U+FFFF. Bad
// input as AppendUtf8 handles it: a surrogate or a value above U+10FFFF is written as
// kReplacementCharacter.
void AppendUtf16(char32_t c, std::u16string& out);

}  // namespace base
