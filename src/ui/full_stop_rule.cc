#include "ui/full_stop_rule.h"

#include <optional>

#include "base/utf8.h"

namespace ui {

std::string WithFullStop(std::string text) {
  if (text.empty()) return text;
  // Step back over continuation bytes to the start of the last character.
  std::size_t start = text.size() - 1;
  while (start > 0 && base::IsUtf8ContinuationByte(text[start]) && text.size() - start < 4) {
    --start;
  }
  std::size_t pos = start;
  const std::optional<char32_t> last = base::TryDecodeUtf8(text, pos);
  // Bytes that don't end in a well-formed character count as lying above U+002E.
  if (!last || pos != text.size() || *last > U'.') text.push_back('.');
  return text;
}

}  // namespace ui
