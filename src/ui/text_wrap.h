#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"

namespace ui {

// Breaks UTF-8 `text` into lines no wider than `max_width` in `font`: at its own line
// breaks ("\n", "\r\n"), and otherwise between words, greedily; a word wider than a line
// is broken between characters. Blanks at a break and at the start of a paragraph are
// dropped. An empty text gives one empty line.
std::vector<std::string> WrapText(const graphics::Font& font, std::string_view text, int max_width);

}  // namespace ui
