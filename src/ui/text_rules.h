#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace ui {

// The application's title from the full path of its executable: the file name after the
// last path separator, cut at its first full stop, every character after the first
// lowered ("/usr/bin/DASHBOARD.EXE" gives "Dashboard"). The first character is kept as
// it is, so "dashboard" stays "dashboard".
std::string TitleFromExecutablePath(std::string_view path);

// Appends a full stop when the text is not empty and its last character lies above
// U+002E in code order; a text ending in ".", a blank, a line break, ")" or "!" is left
// alone. Bytes that don't form valid UTF-8 count as characters above U+002E.
std::string WithFullStop(std::string text);

// What a failure says to the user: the innermost non-empty message of its chain for our
// own failures, a plain sentence for the standard library's.
std::string FailureMessage(const std::exception& failure);

// The failure's kind as a developer knows it ("EFOpenError", "EOutOfMemory", ...).
std::string FailureKind(const std::exception& failure);

// Lowers one Unicode code point. Covers the alphabets a file name is likely to use
// (Latin with its supplements and Extended-A, Greek, Cyrillic); others stay unchanged.
char32_t LowerCodePoint(char32_t c);

}  // namespace ui
