#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"

union SDL_Event;

namespace platform {

// The key that an SDL key event stands for. `keycode` (an SDL_Keycode) follows the
// keyboard layout; `scancode` (an SDL_Scancode) the key's place, which names the letter
// keys for shortcuts when the layout puts no Latin letter on them. Without Num Lock the
// keypad's keys are the editing and arrow keys printed on them.
Key TranslateKey(std::int32_t keycode, int scancode, bool num_lock);

// Modifier bits from SDL's modifier state (an SDL_Keymod).
std::uint8_t TranslateModifiers(std::uint16_t sdl_modifiers);

MouseButton TranslateButton(std::uint8_t sdl_button);

// The event that an SDL event is to the application, or none for the events it has no
// use for. `sdl_modifiers` is the modifier state at the time, given to mouse events.
// System window-manager events are not handled here.
std::optional<Event> TranslateSdlEvent(const SDL_Event& event, std::uint16_t sdl_modifiers);

// The text that a key-down types beside its key event where SDL sends none: Ctrl+H is the
// control character 8 (Backspace's) and Ctrl+M the carriage return 13, as the keyboards of
// other systems type them. SDL passes no control character as text. The letter is the
// layout's, or the key's place when the layout puts no Latin letter there; with Alt the
// keys type nothing.
std::optional<Event> TypedControlCharacter(const SDL_Event& event);

}  // namespace platform
