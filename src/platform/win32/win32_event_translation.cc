#include "platform/win32/win32_event_translation.h"

#include "base/utf8.h"
#include "base/windows_api.h"

namespace platform {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// SDL's rule for text input: nothing whose first byte is a C0 control or DEL.
bool IsControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

Key TranslateVirtualKey(std::uint32_t virtual_key) {
  switch (virtual_key) {
    case VK_TAB:
      return Key::kTab;
    case VK_RETURN:  // the keypad's Enter too, told apart only by the extended-key bit
      return Key::kReturn;
    case VK_ESCAPE:
      return Key::kEscape;
    case VK_SPACE:
      return Key::kSpace;
    case VK_BACK:
      return Key::kBackspace;
    case VK_DELETE:
      return Key::kDelete;
    case VK_INSERT:
      return Key::kInsert;
    case VK_LEFT:
      return Key::kLeft;
    case VK_RIGHT:
      return Key::kRight;
    case VK_UP:
      return Key::kUp;
    case VK_DOWN:
      return Key::kDown;
    case VK_HOME:
      return Key::kHome;
    case VK_END:
      return Key::kEnd;
    case VK_F4:
      return Key::kF4;
    case 'A':
      return Key::kA;
    case 'C':
      return Key::kC;
    case 'V':
      return Key::kV;
    case 'X':
      return Key::kX;
    default:
      return Key::kUnknown;
  }
}

std::uint8_t ModifiersFromKeys(bool shift, bool ctrl, bool alt) {
  std::uint8_t modifiers = 0;
  if (shift) modifiers |= kShift;
  if (ctrl) modifiers |= kCtrl;
  if (alt) modifiers |= kAlt;
  return modifiers;
}

bool IsKeyRepeat(std::intptr_t lparam) { return (lparam & (std::intptr_t{1} << 30)) != 0; }

int PointerX(std::intptr_t lparam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lparam & 0xFFFF));
}

int PointerY(std::intptr_t lparam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((lparam >> 16) & 0xFFFF));
}

std::optional<ButtonMessage> ClassifyButtonMessage(std::uint32_t message) {
  ButtonMessage result;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      result.button = MouseButton::kLeft;
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      result.button = MouseButton::kMiddle;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
      result.button = MouseButton::kRight;
      break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_XBUTTONUP:
      // The back and forward buttons; the application has no use for telling them apart.
      result.button = MouseButton::kOther;
      break;
    default:
      return std::nullopt;
  }
  switch (message) {
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
      result.down = true;
      result.clicks = 2;
      break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_XBUTTONDOWN:
      result.down = true;
      break;
    default:
      result.down = false;
      break;
  }
  return result;
}

bool AnyButtonHeld(std::uintptr_t wparam) {
  return (wparam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

int WheelAccumulator::Add(int delta) {
  // A turn the other way starts afresh: half a notch one way and half the other way is no
  // notch at all, and a change of direction must answer at once.
  if ((rest_ > 0 && delta < 0) || (rest_ < 0 && delta > 0)) rest_ = 0;
  rest_ += delta;
  const int notches = rest_ / WHEEL_DELTA;
  rest_ -= notches * WHEEL_DELTA;
  return notches;
}

std::optional<std::string> CharacterJoiner::Add(char16_t unit) {
  std::string text;
  if (high_surrogate_ != 0) {
    const char16_t high = high_surrogate_;
    high_surrogate_ = 0;
    if (IsLowSurrogate(unit)) {
      const char32_t c = 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
      base::AppendUtf8(c, text);
      return text;
    }
    base::AppendUtf8(base::kReplacementCharacter, text);
  }
  if (IsHighSurrogate(unit)) {
    high_surrogate_ = unit;
  } else if (IsLowSurrogate(unit)) {
    base::AppendUtf8(base::kReplacementCharacter, text);
  } else if (!IsControlCharacter(unit)) {
    base::AppendUtf8(unit, text);
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> TypedControlText(char16_t unit, std::uint32_t scan_code) {
  // The set-1 scan codes of Backspace and of Enter (the keypad's Enter has Enter's code
  // with the extended-key bit).
  constexpr std::uint32_t kBackspaceScanCode = 0x0E;
  constexpr std::uint32_t kEnterScanCode = 0x1C;
  if (unit == u'\b' && scan_code != kBackspaceScanCode) return std::string(1, '\b');
  if (unit == u'\r' && scan_code != kEnterScanCode) return std::string(1, '\r');
  return std::nullopt;
}

ScreenRect RectFromEdges(int left, int top, int right, int bottom) {
  return ScreenRect{left, top, right - left, bottom - top};
}

}  // namespace platform
