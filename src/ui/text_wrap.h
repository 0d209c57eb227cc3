#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/font.h"

namespace ui {

// Breaks UTF-8 `text` into lines no wider than `max_width` in `font`: at its own line
// breaks ("\n", "\r\n"), and otherwise between words, greedily; a word wider than a line
// (a long path, say) is broken after its last path separator that leaves the line at
// least half full, or else between characters. Blanks at a break and at the start of a
// paragraph are dropped. An empty text gives one empty line.
std::vector<std::string> WrapText(const graphics::Font& font, std::string_view text, int max_width);

// Keeps at most `max_lines` (at least one) of `lines`: the first ones and, when there is room
// for two or more, the very last one, which holds the end of the message. When any were
// dropped, the line before the gap ends with an ellipsis ("…"), after as few of its
// characters are taken off as keep it within `max_width` in `font`, so that the reader sees
// that the text goes on.
void ElideLines(const graphics::Font& font, std::vector<std::string>& lines, std::size_t max_lines,
                int max_width);

}  // namespace ui
