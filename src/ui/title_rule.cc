#include "ui/title_rule.h"

#include <optional>

#include "base/text_case.h"
#include "base/utf8.h"

namespace ui {

std::string TitleFromExecutablePath(std::string_view path) {
  // Both separators count: a path may come from either kind of system.
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  std::string title;
  title.reserve(name.size());
  std::size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = base::TryDecodeUtf8(name, pos);
    if (first || !c) {
      // The first character, and a byte that isn't well-formed UTF-8, pass through untouched.
      title.append(name.substr(start, pos - start));
    } else {
      base::AppendUtf8(base::LowerCodePoint(*c), title);
    }
    first = false;
  }
  return title;
}

}  // namespace ui
