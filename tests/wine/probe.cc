// Looks at the windows of another program as Windows sees them, for the end-to-end check
// of the Windows build under Wine. Prints what it finds on standard output.
//
//   wine_probe window TITLE      "X Y W H" of the inner area in screen pixels; exit 1 when
//                                no top-level window has that title
//   wine_probe enabled TITLE     exit 0 when the window takes input, 1 when it is disabled
//   wine_probe owner TITLE       the title of the window's owner, or nothing
#include <cstdio>
#include <string>

#include "base/windows_api.h"
#include "base/windows_text.h"

namespace {

HWND FindTopLevel(const char* title) {
  return FindWindowW(nullptr, base::WideFromUtf8(title).c_str());
}

std::string TitleOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return base::Utf8FromWide(text);
}

int Usage() {
  std::fputs("usage: wine_probe window|enabled|owner TITLE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  HWND window = FindTopLevel(argv[2]);
  if (window == nullptr) return 1;
  if (command == "window") {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    return 0;
  }
  if (command == "enabled") return IsWindowEnabled(window) ? 0 : 1;
  if (command == "owner") {
    if (HWND owner = GetWindow(window, GW_OWNER)) std::printf("%s\n", TitleOf(owner).c_str());
    return 0;
  }
  return Usage();
}
