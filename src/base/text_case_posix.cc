#include <locale.h>
#include <wctype.h>

#include "base/ascii.h"
#include "base/text_case.h"

namespace base {
namespace {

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

  // Without a UTF-8 locale in the C library only the letters A to Z are lowered.
  char32_t Lower(char32_t c) const {
    if (locale_ == locale_t{}) return c < 0x80 ? AsciiLower(static_cast<char>(c)) : c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale_));
  }

 private:
  locale_t locale_;
};

}  // namespace

char32_t LowerCodePoint(char32_t c) {
  static const Utf8CharacterClasses classes;
  return classes.Lower(c);
}

}  // namespace base
