/*
 * Turns SDL's events into the platform's Event values. TranslateSdlEvent picks by event type: key
 * events go through KeyEvent, which combines TranslateKey and TranslateModifiers; window events go
 * through TranslateWindowEvent; events with no use give none. TranslateKey tries the layout's
 * keycode first, then the keypad's movement meaning without Num Lock, then the key's place for
 * layouts without Latin letters. TypedControlCharacter stands apart: it gives the text that Ctrl+H
 * and Ctrl+M type, which the platform queues after the key event.
 */
#include "platform/sdl/sdl_event_translation.h"

#include <SDL.h>

namespace platform {
namespace {

// Consulted only without Num Lock: each keypad digit maps to the movement key printed on it, so 8
// gives kUp and 0 gives kInsert. Any other keypad key gives kUnknown.
Key TranslateKeypad(std::int32_t keycode) {
  switch (keycode) {
    case SDLK_KP_8:
      return Key::kUp;
    case SDLK_KP_2:
      return Key::kDown;
    case SDLK_KP_4:
      return Key::kLeft;
    case SDLK_KP_6:
      return Key::kRight;
    case SDLK_KP_7:
      return Key::kHome;
    case SDLK_KP_1:
      return Key::kEnd;
    case SDLK_KP_0:
      return Key::kInsert;
    case SDLK_KP_PERIOD:
      return Key::kDelete;
    default:
      return Key::kUnknown;
  }
}

// Reached only for non-ASCII character keycodes, so the physical place of A, C, V or X names the
// shortcut letter.
Key TranslateLetterPlace(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_A:
      return Key::kA;
    case SDL_SCANCODE_C:
      return Key::kC;
    case SDL_SCANCODE_V:
      return Key::kV;
    case SDL_SCANCODE_X:
      return Key::kX;
    default:
      return Key::kUnknown;
  }
}

// Num Lock is read from the event's own modifiers, so the keypad's meaning is the one at the
// moment of the press. Only a key-down carries the auto-repeat flag.
Event KeyEvent(const SDL_KeyboardEvent& key) {
  const Key translated =
      TranslateKey(key.keysym.sym, key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
  const std::uint8_t modifiers = TranslateModifiers(key.keysym.mod);
  if (key.type == SDL_KEYDOWN) {
    return Event::KeyDown(key.windowID, translated, modifiers, key.repeat != 0);
  }
  return Event::KeyUp(key.windowID, translated, modifiers);
}

// Moves, minimizing, entering and the other window events give none.
std::optional<Event> TranslateWindowEvent(const SDL_WindowEvent& window) {
  const WindowId id = window.windowID;
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return Event::CloseRequested(id);
    case SDL_WINDOWEVENT_EXPOSED:
      return Event::Exposed(id);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL reports every change of size here, whoever made it; SDL_WINDOWEVENT_RESIZED
      // repeats only those made from outside and is left out.
      return Event::Resized(id, window.data1, window.data2);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return Event::FocusGained(id);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return Event::FocusLost(id);
    case SDL_WINDOWEVENT_LEAVE:
      return Event::MouseLeave(id);
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // The event carries no density; a receiver asks for it anew.
      return Event::DensityChanged(id);
    default:
      return std::nullopt;
  }
}

}  // namespace

// The layout's keycode decides first, so on AZERTY the key at Q's place gives kA.
Key TranslateKey(std::int32_t keycode, int scancode, bool num_lock) {
  switch (keycode) {
    case SDLK_TAB:
      return Key::kTab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return Key::kReturn;
    case SDLK_ESCAPE:
      return Key::kEscape;
    case SDLK_SPACE:
      return Key::kSpace;
    case SDLK_BACKSPACE:
      return Key::kBackspace;
    case SDLK_DELETE:
      return Key::kDelete;
    case SDLK_INSERT:
      return Key::kInsert;
    case SDLK_LEFT:
      return Key::kLeft;
    case SDLK_RIGHT:
      return Key::kRight;
    case SDLK_UP:
      return Key::kUp;
    case SDLK_DOWN:
      return Key::kDown;
    case SDLK_HOME:
      return Key::kHome;
    case SDLK_END:
      return Key::kEnd;
    case SDLK_F4:
      return Key::kF4;
    case SDLK_a:
      return Key::kA;
    case SDLK_c:
      return Key::kC;
    case SDLK_v:
      return Key::kV;
    case SDLK_x:
      return Key::kX;
    default:
      break;
  }
  // With Num Lock on, the keypad's digits are text and the key stays kUnknown.
  if (!num_lock) {
    const Key keypad = TranslateKeypad(keycode);
    if (keypad != Key::kUnknown) return keypad;
  }
  // A layout without Latin letters (Cyrillic, Greek, ...) still has Ctrl+C on the key
  // that carries C on a Latin keyboard. Keys whose layout gives another Latin letter or
  // sign keep that meaning.
  const bool latin = keycode >= 0 && keycode < 0x80;
  // A keycode of 0x80 or more without the mask bit is the layout's character: Cyrillic U+0441 at
  // C's place gives kC. Keycodes with SDLK_SCANCODE_MASK belong to keys without a character, such
  // as F5, and give kUnknown.
  if (!latin && (keycode & SDLK_SCANCODE_MASK) == 0) return TranslateLetterPlace(scancode);
  return Key::kUnknown;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both sides of the keyboard; the GUI and lock
// modifiers are dropped.
std::uint8_t TranslateModifiers(std::uint16_t sdl_modifiers) {
  std::uint8_t modifiers = 0;
  if ((sdl_modifiers & KMOD_SHIFT) != 0) modifiers |= kShift;
  if ((sdl_modifiers & KMOD_CTRL) != 0) modifiers |= kCtrl;
  if ((sdl_modifiers & KMOD_ALT) != 0) modifiers |= kAlt;
  return modifiers;
}

// X1, X2 and any further buttons all become kOther.
MouseButton TranslateButton(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::kLeft;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::kRight;
    default:
      return MouseButton::kOther;
  }
}

std::optional<Event> TranslateSdlEvent(const SDL_Event& sdl, std::uint16_t sdl_modifiers) {
  // Only mouse events receive these; key events take theirs from keysym.mod.
  const std::uint8_t modifiers = TranslateModifiers(sdl_modifiers);
  switch (sdl.type) {
    case SDL_QUIT:
      return Event::Quit();
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(sdl.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyEvent(sdl.key);
    case SDL_TEXTINPUT:
      // An empty text gives none rather than an empty TextInput.
      if (sdl.text.text[0] == '\0') return std::nullopt;
      return Event::TextInput(sdl.text.windowID, sdl.text.text);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = sdl.button;
      const MouseButton which = TranslateButton(button.button);
      if (sdl.type == SDL_MOUSEBUTTONDOWN) {
        return Event::MouseDown(button.windowID, which, button.x, button.y, button.clicks,
                                modifiers);
      }
      return Event::MouseUp(button.windowID, which, button.x, button.y, button.clicks, modifiers);
    }
    case SDL_MOUSEMOTION:
      return Event::MouseMove(sdl.motion.windowID, sdl.motion.x, sdl.motion.y, modifiers);
    case SDL_MOUSEWHEEL: {
      // With FLIPPED, SDL reports the amounts inverted; negating them gives the sign an unflipped
      // wheel would. Only the vertical amount is kept.
      const int wheel_y =
          sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      if (wheel_y == 0) return std::nullopt;  // a purely sideways turn
      return Event::Wheel(sdl.wheel.windowID, wheel_y, sdl.wheel.mouseX, sdl.wheel.mouseY,
                          modifiers);
    }
    default:
      return std::nullopt;
  }
}

std::optional<Event> TypedControlCharacter(const SDL_Event& sdl) {
  if (sdl.type != SDL_KEYDOWN) return std::nullopt;
  const SDL_Keysym& keysym = sdl.key.keysym;
  // Ctrl must be held and Alt not; Shift makes no difference.
  if ((keysym.mod & KMOD_CTRL) == 0 || (keysym.mod & KMOD_ALT) != 0) return std::nullopt;
  // Any keycode outside a to z falls back to the place, punctuation included: a comma at M's place
  // still types a carriage return.
  const bool latin = keysym.sym >= SDLK_a && keysym.sym <= SDLK_z;
  const bool h = latin ? keysym.sym == SDLK_h : keysym.scancode == SDL_SCANCODE_H;
  const bool m = latin ? keysym.sym == SDLK_m : keysym.scancode == SDL_SCANCODE_M;
  if (!h && !m) return std::nullopt;
  // '\b' is character 8 and '\r' is character 13.
  return Event::TextInput(sdl.key.windowID, std::string(1, h ? '\b' : '\r'));
}

}  // namespace platform
