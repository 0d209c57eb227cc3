#include "ui/text_rules.h"

#include <new>
#include <optional>

#include "base/exception.h"
#include "base/utf8.h"

namespace ui {

char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  // Latin-1 Supplement: À..Þ except the multiplication sign.
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  // Latin Extended-A pairs capital and small letters side by side, capital first; the
  // block changes parity at U+0138 and again at U+0178.
  if (c >= 0x100 && c <= 0x137) return c == 0x130 ? U'i' : (c % 2 == 0 ? c + 1 : c);
  if (c >= 0x139 && c <= 0x148) return c % 2 == 1 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c % 2 == 0 ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return c % 2 == 1 ? c + 1 : c;
  // Greek capitals (U+03A2 is unassigned) and the accented ones.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  // Cyrillic: Ѐ..Џ and А..Я.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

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
      base::AppendUtf8(LowerCodePoint(*c), title);
    }
    first = false;
  }
  return title;
}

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

std::string FailureMessage(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Exception*>(&failure)) {
    return base::InnermostMessage(*own);
  }
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "Out of memory";
  return failure.what();
}

std::string FailureKind(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const base::Exception*>(&failure)) return own->ClassName();
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "EOutOfMemory";
  return "Exception";
}

}  // namespace ui
