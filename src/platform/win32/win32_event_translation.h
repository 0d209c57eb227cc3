#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

// The parts of turning Win32 messages into our events that need no window, so that they
// can be checked one case at a time. Message numbers, virtual keys and the message
// parameters are passed as plain integers: this header stays free of <windows.h>.
namespace platform {

// The key that a virtual-key code stands for. Windows has already applied the keyboard
// layout (the letter keys carry the layout's Latin letter, and layouts without Latin
// letters give the letter printed on a US keyboard) and Num Lock (without it the keypad
// sends the arrow and editing keys printed on it), as SDL's translation does on its own.
Key TranslateVirtualKey(std::uint32_t virtual_key);

// Modifier bits from whether Shift, Ctrl and Alt are held.
std::uint8_t ModifiersFromKeys(bool shift, bool ctrl, bool alt);

// Whether a key message's lParam marks an automatic repeat: the key was already down.
bool IsKeyRepeat(std::intptr_t lparam);

// The signed pointer coordinates packed in a mouse message's lParam; with the mouse
// captured they may lie left of or above the window.
int PointerX(std::intptr_t lparam);
int PointerY(std::intptr_t lparam);

// What a mouse-button message is to the application: a press or a release, of which
// button, and (for a press) whether it is the second click of a double click. Nothing for
// other messages.
struct ButtonMessage {
  bool down = false;
  MouseButton button = MouseButton::kLeft;
  int clicks = 1;
};
std::optional<ButtonMessage> ClassifyButtonMessage(std::uint32_t message);

// The mouse buttons still held according to a mouse message's wParam.
bool AnyButtonHeld(std::uintptr_t wparam);

// Wheels that report in finer steps than a notch (WHEEL_DELTA) add up until a whole notch
// is reached; the application counts notches only.
class WheelAccumulator {
 public:
  // Whole notches for this turn (positive: away from the user); the rest is kept.
  int Add(int delta);
  void Reset() { rest_ = 0; }

 private:
  int rest_ = 0;
};

// Typed characters arrive in WM_CHAR one UTF-16 unit at a time, a character outside the
// Basic Multilingual Plane as two. This joins them into UTF-8 text and, as SDL's text input
// does, gives no text for control characters: Tab, Enter, Backspace and Escape reach the
// application as keys only. A surrogate without its partner stands for U+FFFD, the rule
// of base::Utf16ToUtf8.
class CharacterJoiner {
 public:
  // The text that `unit` completes, or nothing (half of a pair, or a control character).
  std::optional<std::string> Add(char16_t unit);

 private:
  char16_t high_surrogate_ = 0;
};

// Ctrl+H and Ctrl+M type the characters 8 and 13 in an edit box, as Backspace and Enter
// do; those two keys reach the application as keys already, so only the characters typed
// by other keys (told apart by the scan code of WM_CHAR's lparam, bits 16 to 23) are
// text. The text for `unit` typed by the key of `scan_code`, or nothing.
std::optional<std::string> TypedControlText(char16_t unit, std::uint32_t scan_code);

// The outer bounds of a window given as the edges of a Win32 RECT.
ScreenRect RectFromEdges(int left, int top, int right, int bottom);

}  // namespace platform
