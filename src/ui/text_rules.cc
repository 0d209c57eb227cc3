#include "ui/text_rules.h"

#include <new>

#include "base/exception.h"

namespace ui {
namespace {

// Decodes the UTF-8 sequence starting at `text[*pos]` and advances `*pos` past it. A
// malformed byte decodes as itself (U+0080..U+00FF), one byte long, so no input is lost.
char32_t DecodeAt(std::string_view text, std::size_t* pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++*pos;
    return lead;
  }
  if (*pos + length > text.size()) {
    ++*pos;
    return lead;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return lead;
    }
    code = (code << 6) | (next & 0x3F);
  }
  *pos += length;
  return code;
}

void Encode(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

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
    const char32_t c = DecodeAt(name, &pos);
    if (first || (pos - start == 1 && c >= 0x80)) {
      // The first character, and a byte that isn't valid UTF-8, pass through untouched.
      title.append(name.substr(start, pos - start));
    } else {
      Encode(LowerCodePoint(c), &title);
    }
    first = false;
  }
  return title;
}

std::string WithFullStop(std::string text) {
  if (text.empty()) return text;
  // Step back over continuation bytes to the start of the last character.
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
         text.size() - start < 4) {
    --start;
  }
  std::size_t pos = start;
  char32_t last = DecodeAt(text, &pos);
  if (pos != text.size()) last = static_cast<unsigned char>(text.back());
  if (last > U'.') text.push_back('.');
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
