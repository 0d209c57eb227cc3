#include <string>

#include "base/text_case.h"
#include "base/utf8.h"
#include "base/windows_api.h"

namespace base {

// Windows' own lower-casing, the one its file names and texts go by. A character beyond
// the first plane is handed over as its surrogate pair.
char32_t LowerCodePoint(char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return c;
  std::u16string units;
  AppendUtf16(c, units);
  CharLowerBuffW(reinterpret_cast<wchar_t*>(units.data()), static_cast<DWORD>(units.size()));
  const std::string lowered = Utf16ToUtf8(units);
  std::size_t pos = 0;
  return DecodeUtf8(lowered, pos);
}

}  // namespace base
