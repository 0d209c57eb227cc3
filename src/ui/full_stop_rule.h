#pragma once

#include <string>

namespace ui {

// Appends a full stop when the text is not empty and its last character lies above
// U+002E in code order; a text ending in ".", a blank, a line break, ")" or "!" is left
// alone. Bytes that don't form valid UTF-8 count as characters above U+002E.
std::string WithFullStop(std::string text);

}  // namespace ui
