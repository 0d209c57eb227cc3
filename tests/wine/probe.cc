// Looks at the windows of another program as Windows sees them, for the end-to-end check
// of the Windows build under Wine. Prints what it finds on standard output.
//
//   wine_probe window TITLE      "X Y W H" of the inner area in screen pixels; exit 1 when
//                                no top-level window has that title
//   wine_probe enabled TITLE     exit 0 when the window takes input, 1 when it is disabled
//   wine_probe owner TITLE       the title of the window's owner, or nothing
//   wine_probe class TITLE       the name of the window's class ("#32770" for the system's
//                                dialogs and message boxes)
//   wine_probe text TITLE        the message of a message box
//   wine_probe buttons TITLE     the texts of the window's visible buttons, one a line
//   wine_probe icon TITLE        "X Y W H" on the screen of a message box's icon
//   wine_probe active            the title of the active window of the desktop
//   wine_probe error-text N      the system's text for the error number N, as the program
//                                shows it (without a full stop at the end)
//   wine_probe hold FILE         opens FILE for writing, letting others read and write it,
//                                says "held" and keeps it open until it is ended
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/windows_api.h"
#include "base/windows_text.h"

namespace {

// The control id that message boxes give their message.
constexpr int kMessageId = 0xFFFF;

HWND FindTopLevel(const char* title) {
  return FindWindowW(nullptr, base::WideFromUtf8(title).c_str());
}

std::string TitleOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return base::Utf8FromWide(text);
}

// Lines printed for text that may hold line breaks of its own: one text a line.
void PrintLine(const std::wstring& text) {
  std::string line = base::Utf8FromWide(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::printf("%s\n", line.c_str());
}

BOOL CALLBACK PrintButton(HWND child, LPARAM) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) {
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    PrintLine(text);
  }
  return TRUE;
}

// The first visible static control of a window that shows an icon.
BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (lstrcmpiW(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
      IsWindowVisible(child)) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

void PrintScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
}

int Hold(const char* name) {
  const HANDLE file =
      CreateFileW(base::WideFromUtf8(name).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "wine_probe: cannot open %s: %s\n", name,
                 base::SystemErrorText(GetLastError()).c_str());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

int Usage() {
  std::fputs(
      "usage: wine_probe window|enabled|owner|class|text|buttons|icon TITLE\n"
      "       wine_probe active\n"
      "       wine_probe error-text NUMBER\n"
      "       wine_probe hold FILE\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "active") {
    const HWND active = GetForegroundWindow();
    if (active == nullptr) return 1;
    std::printf("%s\n", TitleOf(active).c_str());
    return 0;
  }
  if (argc < 3) return Usage();
  if (command == "error-text") {
    std::printf("%s\n", base::SystemErrorText(std::strtoul(argv[2], nullptr, 10)).c_str());
    return 0;
  }
  if (command == "hold") return Hold(argv[2]);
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
  if (command == "class") {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    PrintLine(name);
    return 0;
  }
  if (command == "text") {
    const HWND message = GetDlgItem(window, kMessageId);
    if (message == nullptr) return 1;
    wchar_t text[4096] = {};
    GetWindowTextW(message, text, 4096);
    PrintLine(text);
    return 0;
  }
  if (command == "buttons") {
    EnumChildWindows(window, &PrintButton, 0);
    return 0;
  }
  if (command == "icon") {
    HWND icon = nullptr;
    EnumChildWindows(window, &FindIcon, reinterpret_cast<LPARAM>(&icon));
    if (icon == nullptr) return 1;
    PrintScreenRect(icon);
    return 0;
  }
  return Usage();
}
