#pragma once

#include <cstddef>
#include <string_view>

namespace ui {

// Offsets into UTF-8 text counted in characters (code points), as assistive technology
// counts them, beside the byte offsets that editing works with. A byte that is not
// well-formed UTF-8 counts as one character, as drawing shows it as one.

// The number of characters in `text`.
int CharacterCount(std::string_view text);
// The characters before the byte offset `byte` (clamped to the text).
int CharacterOffset(std::string_view text, std::size_t byte);
// The byte offset of the character offset `character`, which must lie within
// 0..CharacterCount(text).
std::size_t ByteOffset(std::string_view text, int character);

}  // namespace ui
