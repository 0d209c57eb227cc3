/*
 * Moves text between the program's UTF-8 and the Windows API's wide characters, read as UTF-16
 * units, and fetches the system's message for an error code.
 */
#include "base/windows_text.h"

#include "base/utf8.h"
#include "base/windows_api.h"

namespace base {

std::wstring WideFromUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  // Each char16_t unit is copied into one wchar_t, which holds one UTF-16 unit on Windows.
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8FromWide(std::wstring_view wide) {
  return Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result;
  if (length > 0 && text != nullptr) result = Utf8FromWide(std::wstring_view(text, length));
  // FormatMessageW allocated the buffer, so it is released here whether or not any text came back.
  if (text != nullptr) LocalFree(text);
  // Stops at the first byte that is not a control character, a space or a full stop; bytes of
  // characters beyond ASCII are 0x80 or above and are never stripped.
  while (!result.empty() &&
         (static_cast<unsigned char>(result.back()) <= 0x20 || result.back() == '.')) {
    result.pop_back();
  }
  // With no text, or only such trailing characters, error 5 gives "System error 5".
  if (result.empty()) result = "System error " + std::to_string(error);
  return result;
}

}  // namespace base
