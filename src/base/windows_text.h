#pragma once

// Text to and from the Windows API, for the Windows build's own source files: the API's
// wide characters are UTF-16 units, and the program goes by UTF-8 throughout.
#if !defined(_WIN32)
#error "windows_text.h belongs to the Windows build"
#endif

#include <string>
#include <string_view>

namespace base {

// UTF-16 for the API; bad input as Utf8ToUtf16 handles it.
std::wstring WideFromUtf8(std::string_view utf8);
// UTF-8 from the API; bad input as Utf16ToUtf8 handles it.
std::string Utf8FromWide(std::wstring_view wide);

// The system's text for `error` (as GetLastError gives it), in the system's language,
// without the trailing blanks, line breaks and full stops it comes with; "System error N"
// where the system has no text for it.
std::string SystemErrorText(unsigned long error);

}  // namespace base
