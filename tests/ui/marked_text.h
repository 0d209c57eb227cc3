#pragma once

#include <string>

#include "ui/edit_core.h"

namespace ui::testing_support {

// An editing state written as its text with "|" at the caret and "^" at the anchor of a
// selection: "1^23|4" has "23" selected with the caret after it.
inline std::string Marked(const EditCore& core) {
  std::string result;
  for (std::size_t i = 0; i <= core.Text().size(); ++i) {
    if (core.HasSelection() && i == core.Anchor()) result.push_back('^');
    if (i == core.Caret()) result.push_back('|');
    if (i < core.Text().size()) result.push_back(core.Text()[i]);
  }
  return result;
}

}  // namespace ui::testing_support
