#pragma once

#include <cstddef>
#include <string_view>

namespace graphics {

// The replacement character shown for bytes that are not well-formed UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `text[pos]` and moves `pos` past it. A byte that
// does not start a well-formed sequence (overlong forms, surrogates and values above
// U+10FFFF included) yields kReplacementCharacter and is skipped alone, so decoding
// always advances. `pos` must be below text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace graphics
