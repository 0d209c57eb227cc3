#include <string_view>

#include "base/regional_settings.h"
#include "base/windows_api.h"
#include "base/windows_text.h"

namespace base {

std::string UserDecimalSeparator() {
  // The user's own choice, overrides of the locale's defaults included; the C runtime's
  // locale knows only the defaults of the locale's name. The settings allow a few
  // characters; the first is the separator, as one character is all a typed key gives.
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (length <= 1 || separator[0] == L'\0') return ".";
  const bool pair = separator[0] >= 0xD800 && separator[0] <= 0xDBFF && separator[1] >= 0xDC00 &&
                    separator[1] <= 0xDFFF;
  return Utf8FromWide(std::wstring_view(separator, pair ? 2 : 1));
}

}  // namespace base
