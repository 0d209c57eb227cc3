#pragma once

#include <cstdint>

// The words of the seam that controls use as well: buttons, keys, modifiers and pointer
// shapes. Values only, so that the toolkit's controls and their router can speak of input
// without seeing windows or the platform.
namespace platform {

enum class MouseButton : std::uint8_t { kLeft, kMiddle, kRight, kOther };

// Keys the application cares about; printable characters arrive as text input.
// clang-format off
enum class Key : std::uint8_t {
  kUnknown, kTab, kReturn, kEscape, kSpace, kBackspace, kDelete, kInsert,
  kLeft, kRight, kUp, kDown, kHome, kEnd, kA, kC, kV, kX, kF4,
};
// clang-format on

enum Modifier : std::uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

// The shape of the mouse pointer over a window.
enum class Cursor : std::uint8_t { kArrow, kIBeam };

}  // namespace platform
