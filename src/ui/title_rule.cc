#include "ui/title_rule.h"

#if defined(_WIN32)
#include "base/windows_api.h"
#else
#include <locale.h>
#include <wctype.h>
#endif

#include <optional>

#include "base/ascii.h"
#include "base/utf8.h"

namespace ui {
namespace {

#if defined(_WIN32)

// Windows' own lower-casing, the one its file names and texts go by. A character beyond
// the first plane is handed over as its surrogate pair.
char32_t LowerCodePoint(char32_t c) {
  std::string utf8;
  base::AppendUtf8(c, utf8);
  std::u16string units = base::Utf8ToUtf16(utf8);
  CharLowerBuffW(reinterpret_cast<wchar_t*>(units.data()), static_cast<DWORD>(units.size()));
  const std::string lowered = base::Utf16ToUtf8(units);
  std::size_t pos = 0;
  return base::DecodeUtf8(lowered, pos);
}

#else

// The C library's character classes for UTF-8 text, which carry the case mapping of the
// Unicode character database it was built with. The locale object is the library's own
// C.UTF-8, so the mapping is the same whatever locale the process runs in; the process's
// global locale is never touched.
class Utf8CharacterClasses {
 public:
  Utf8CharacterClasses() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {}
  ~Utf8CharacterClasses() {
    if (locale_ != locale_t{}) freelocale(locale_);
  }
  Utf8CharacterClasses(const Utf8CharacterClasses&) = delete;
  Utf8CharacterClasses& operator=(const Utf8CharacterClasses&) = delete;

  // Unicode's simple lower case of `c`. Without a UTF-8 locale in the C library only the
  // letters A to Z are lowered.
  char32_t Lower(char32_t c) const {
    if (locale_ == locale_t{}) return c < 0x80 ? base::AsciiLower(static_cast<char>(c)) : c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale_));
  }

 private:
  locale_t locale_;
};

char32_t LowerCodePoint(char32_t c) {
  static const Utf8CharacterClasses classes;
  return classes.Lower(c);
}

#endif

}  // namespace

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

}  // namespace ui
