#include "platform/sdl/sdl_event_translation.h"

#include <SDL.h>

namespace platform {
namespace {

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

Event WindowEvent(Event::Type type, const SDL_WindowEvent& window) {
  Event event;
  event.type = type;
  event.window = window.windowID;
  return event;
}

Event KeyEvent(const SDL_KeyboardEvent& key) {
  Event event;
  event.type = key.type == SDL_KEYDOWN ? Event::Type::kKeyDown : Event::Type::kKeyUp;
  event.window = key.windowID;
  event.key = TranslateKey(key.keysym.sym, key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
  event.modifiers = TranslateModifiers(key.keysym.mod);
  event.repeat = key.repeat != 0;
  return event;
}

std::optional<Event> TranslateWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return WindowEvent(Event::Type::kCloseRequested, window);
    case SDL_WINDOWEVENT_EXPOSED:
      return WindowEvent(Event::Type::kExposed, window);
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // SDL reports every change of size here, whoever made it; SDL_WINDOWEVENT_RESIZED
      // repeats only those made from outside and is left out.
      Event event = WindowEvent(Event::Type::kResized, window);
      event.width = window.data1;
      event.height = window.data2;
      return event;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return WindowEvent(Event::Type::kFocusGained, window);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return WindowEvent(Event::Type::kFocusLost, window);
    case SDL_WINDOWEVENT_LEAVE:
      return WindowEvent(Event::Type::kMouseLeave, window);
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return WindowEvent(Event::Type::kDensityChanged, window);
    default:
      return std::nullopt;
  }
}

}  // namespace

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
  if (!num_lock) {
    const Key keypad = TranslateKeypad(keycode);
    if (keypad != Key::kUnknown) return keypad;
  }
  // A layout without Latin letters (Cyrillic, Greek, ...) still has Ctrl+C on the key
  // that carries C on a Latin keyboard. Keys whose layout gives another Latin letter or
  // sign keep that meaning.
  const bool latin = keycode >= 0 && keycode < 0x80;
  if (!latin && (keycode & SDLK_SCANCODE_MASK) == 0) return TranslateLetterPlace(scancode);
  return Key::kUnknown;
}

std::uint8_t TranslateModifiers(std::uint16_t sdl_modifiers) {
  std::uint8_t modifiers = 0;
  if ((sdl_modifiers & KMOD_SHIFT) != 0) modifiers |= kShift;
  if ((sdl_modifiers & KMOD_CTRL) != 0) modifiers |= kCtrl;
  if ((sdl_modifiers & KMOD_ALT) != 0) modifiers |= kAlt;
  return modifiers;
}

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
  Event event;
  switch (sdl.type) {
    case SDL_QUIT:
      event.type = Event::Type::kQuit;
      return event;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(sdl.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyEvent(sdl.key);
    case SDL_TEXTINPUT:
      event.type = Event::Type::kTextInput;
      event.window = sdl.text.windowID;
      event.text = sdl.text.text;
      if (event.text.empty()) return std::nullopt;
      return event;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.type =
          sdl.type == SDL_MOUSEBUTTONDOWN ? Event::Type::kMouseDown : Event::Type::kMouseUp;
      event.window = sdl.button.windowID;
      event.button = TranslateButton(sdl.button.button);
      event.x = sdl.button.x;
      event.y = sdl.button.y;
      event.clicks = sdl.button.clicks;
      event.modifiers = TranslateModifiers(sdl_modifiers);
      return event;
    case SDL_MOUSEMOTION:
      event.type = Event::Type::kMouseMove;
      event.window = sdl.motion.windowID;
      event.x = sdl.motion.x;
      event.y = sdl.motion.y;
      event.modifiers = TranslateModifiers(sdl_modifiers);
      return event;
    case SDL_MOUSEWHEEL:
      event.type = Event::Type::kWheel;
      event.window = sdl.wheel.windowID;
      event.wheel_y = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      if (event.wheel_y == 0) return std::nullopt;  // a purely sideways turn
      event.x = sdl.wheel.mouseX;
      event.y = sdl.wheel.mouseY;
      event.modifiers = TranslateModifiers(sdl_modifiers);
      return event;
    default:
      return std::nullopt;
  }
}

std::optional<Event> TypedControlCharacter(const SDL_Event& sdl) {
  if (sdl.type != SDL_KEYDOWN) return std::nullopt;
  const SDL_Keysym& keysym = sdl.key.keysym;
  if ((keysym.mod & KMOD_CTRL) == 0 || (keysym.mod & KMOD_ALT) != 0) return std::nullopt;
  const bool latin = keysym.sym >= SDLK_a && keysym.sym <= SDLK_z;
  const bool h = latin ? keysym.sym == SDLK_h : keysym.scancode == SDL_SCANCODE_H;
  const bool m = latin ? keysym.sym == SDLK_m : keysym.scancode == SDL_SCANCODE_M;
  if (!h && !m) return std::nullopt;
  Event event;
  event.type = Event::Type::kTextInput;
  event.window = sdl.key.windowID;
  event.text = std::string(1, h ? '\b' : '\r');
  return event;
}

}  // namespace platform
