#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

// Reads a whole text as a signed 32-bit integer the way the number field does: leading
// U+0020 blanks, at most one sign, then either decimal digits whose signed value fits in
// 32 bits, or a hexadecimal prefix ("$", "x", "X", "0x", "0X") and at most eight
// significant hexadecimal digits taken as a two's-complement pattern (a "-" negates it
// modulo 2^32). Nothing may follow the last digit. Returns nothing for any other text;
// the caller decides what unreadable text stands for.
std::optional<std::int32_t> ReadInteger(std::string_view text);

// The value of one hexadecimal digit (0-9, a-f, A-F), as the number field and the form
// description read them; -1 for any other character.
int HexDigitValue(char c);

}  // namespace ui
