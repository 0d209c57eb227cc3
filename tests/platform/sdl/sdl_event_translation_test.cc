/*
 * Checks how SDL events become the platform's own Event, Key and modifier values, using SDL_Event
 * structures built by hand and passed straight to TranslateKey, TranslateModifiers,
 * TranslateSdlEvent and TypedControlCharacter, with no window or event loop involved. Most tests
 * are tables of cases run in a loop, each case checked on its own, with the key name, event code
 * or case name attached to any failure. WindowEvent is the shared builder for window events, and
 * it stamps them with a fixed window ID that the window tests check.
 */
#include "platform/sdl/sdl_event_translation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

// The third argument is the Num Lock state. It is true here, so the keypad Enter still maps to
// kReturn and no keypad key turns into an editing key. For Latin letters the keycode decides, so
// SDLK_q on SDL_SCANCODE_A gives kUnknown. When the keycode is not Latin, the scancode decides, so
// Cyrillic ef on SDL_SCANCODE_A gives kA.
TEST(TranslateKeyTest, NamesTheKeysTheApplicationUses) {
  // Each case pairs a keycode with a scancode so that the layout cases can set the two apart.
  const struct {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    Key key;
  } cases[] = {
      {SDLK_TAB, SDL_SCANCODE_TAB, Key::kTab},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::kReturn},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::kReturn},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::kEscape},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::kSpace},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::kBackspace},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, Key::kDelete},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, Key::kInsert},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::kLeft},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::kRight},
      {SDLK_UP, SDL_SCANCODE_UP, Key::kUp},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::kDown},
      {SDLK_HOME, SDL_SCANCODE_HOME, Key::kHome},
      {SDLK_END, SDL_SCANCODE_END, Key::kEnd},
      {SDLK_F4, SDL_SCANCODE_F4, Key::kF4},
      {SDLK_a, SDL_SCANCODE_A, Key::kA},
      {SDLK_c, SDL_SCANCODE_C, Key::kC},
      {SDLK_v, SDL_SCANCODE_V, Key::kV},
      {SDLK_x, SDL_SCANCODE_X, Key::kX},
      {SDLK_b, SDL_SCANCODE_B, Key::kUnknown},
      {SDLK_1, SDL_SCANCODE_1, Key::kUnknown},
      {SDLK_F5, SDL_SCANCODE_F5, Key::kUnknown},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::kUnknown},
      // The layout decides a letter's meaning: on AZERTY the key at A's place types Q.
      {SDLK_q, SDL_SCANCODE_A, Key::kUnknown},
      {SDLK_a, SDL_SCANCODE_Q, Key::kA},
      // A layout without Latin letters keeps the shortcuts at the letters' places.
      {0x0444 /* Cyrillic ef */, SDL_SCANCODE_A, Key::kA},
      {0x0441 /* Cyrillic es */, SDL_SCANCODE_C, Key::kC},
      {0x043C /* Cyrillic em */, SDL_SCANCODE_V, Key::kV},
      {0x0447 /* Cyrillic che */, SDL_SCANCODE_X, Key::kX},
      {0x0438 /* Cyrillic i */, SDL_SCANCODE_B, Key::kUnknown},
      {0x00E9 /* e acute on the French 2 */, SDL_SCANCODE_2, Key::kUnknown},
  };
  for (const auto& c : cases) {
    // The key name is printed on failure, so a failing row can be found without its index.
    EXPECT_EQ(TranslateKey(c.keycode, c.scancode, true), c.key) << SDL_GetKeyName(c.keycode);
  }
}

// Each keypad key is tried twice. With Num Lock off it gives its editing key, and with Num Lock on
// it gives kUnknown. KP_5 has no editing meaning, so it is kUnknown both ways.
TEST(TranslateKeyTest, KeypadIsEditingKeysOnlyWithoutNumLock) {
  const struct {
    SDL_Keycode keycode;
    Key without_num_lock;
  } cases[] = {
      {SDLK_KP_8, Key::kUp},     {SDLK_KP_2, Key::kDown},        {SDLK_KP_4, Key::kLeft},
      {SDLK_KP_6, Key::kRight},  {SDLK_KP_7, Key::kHome},        {SDLK_KP_1, Key::kEnd},
      {SDLK_KP_0, Key::kInsert}, {SDLK_KP_PERIOD, Key::kDelete}, {SDLK_KP_5, Key::kUnknown},
  };
  for (const auto& c : cases) {
    // With no scancode, the keypad mapping can come only from the keycode.
    const int scancode = SDL_SCANCODE_UNKNOWN;
    EXPECT_EQ(TranslateKey(c.keycode, scancode, false), c.without_num_lock)
        << SDL_GetKeyName(c.keycode);
    // With Num Lock the key types its digit, which arrives as text.
    EXPECT_EQ(TranslateKey(c.keycode, scancode, true), Key::kUnknown) << SDL_GetKeyName(c.keycode);
  }
  // Keypad Enter is kReturn whatever the Num Lock state.
  EXPECT_EQ(TranslateKey(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false), Key::kReturn);
}

// Left and right variants fold into one bit each, and combinations OR together. For example,
// RCTRL|LSHIFT|LALT gives kShift|kCtrl|kAlt, while AltGr (KMOD_MODE), the locks and GUI give 0.
TEST(TranslateModifiersTest, KeepsShiftCtrlAndAltFromEitherSide) {
  const struct {
    Uint16 sdl;
    std::uint8_t expected;
  } cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, kShift},
      {KMOD_RSHIFT, kShift},
      {KMOD_LCTRL | KMOD_RALT, kCtrl | kAlt},
      {KMOD_RCTRL | KMOD_LSHIFT | KMOD_LALT, kShift | kCtrl | kAlt},
      // AltGr, the locks and the system keys are none of the three.
      {KMOD_MODE, 0},
      {KMOD_NUM | KMOD_CAPS | KMOD_SCROLL, 0},
      {KMOD_LGUI, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateModifiers(c.sdl), c.expected) << c.sdl;
  }
}

// Builds a window event for window 7. data1 and data2 default to 0 for events that carry no size.
SDL_Event WindowEvent(Uint8 which, Sint32 data1 = 0, Sint32 data2 = 0) {
  SDL_Event sdl{};
  sdl.type = SDL_WINDOWEVENT;
  // A nonzero ID, so the check on event->window proves the ID is copied rather than left at zero.
  sdl.window.windowID = 7;
  sdl.window.event = which;
  sdl.window.data1 = data1;
  sdl.window.data2 = data2;
  return sdl;
}

// Every window event that the application uses gives exactly one Event of the matching type, for
// the same window.
TEST(TranslateSdlEventTest, WindowEvents) {
  const struct {
    Uint8 sdl;
    Event::Type type;
  } cases[] = {
      {SDL_WINDOWEVENT_CLOSE, Event::Type::kCloseRequested},
      {SDL_WINDOWEVENT_EXPOSED, Event::Type::kExposed},
      {SDL_WINDOWEVENT_FOCUS_GAINED, Event::Type::kFocusGained},
      {SDL_WINDOWEVENT_FOCUS_LOST, Event::Type::kFocusLost},
      {SDL_WINDOWEVENT_LEAVE, Event::Type::kMouseLeave},
      {SDL_WINDOWEVENT_DISPLAY_CHANGED, Event::Type::kDensityChanged},
  };
  for (const auto& c : cases) {
    const auto event = TranslateSdlEvent(WindowEvent(c.sdl), 0);
    // ASSERT rather than EXPECT, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(event.has_value()) << int{c.sdl};
    EXPECT_EQ(event->type, c.type) << int{c.sdl};
    EXPECT_EQ(event->window, 7u) << int{c.sdl};
  }
}

// SIZE_CHANGED carries the new size in data1 and data2, which become width and height; here that
// is 910 by 740. RESIZED gives nothing, so a change made from outside is reported once and not
// twice.
TEST(TranslateSdlEventTest, EachChangeOfSizeIsReportedOnce) {
  const auto changed = TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 910, 740), 0);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->type, Event::Type::kResized);
  EXPECT_EQ(changed->width, 910);
  EXPECT_EQ(changed->height, 740);
  // SDL repeats a change made from outside as RESIZED after SIZE_CHANGED.
  EXPECT_FALSE(TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_RESIZED, 910, 740), 0).has_value());
}

// Window events with no counterpart give no Event at all, rather than an event of some other type.
TEST(TranslateSdlEventTest, WindowEventsOfNoUseAreDropped) {
  for (const Uint8 which :
       {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MOVED,
        SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_TAKE_FOCUS}) {
    EXPECT_FALSE(TranslateSdlEvent(WindowEvent(which), 0).has_value()) << int{which};
  }
}

// SDL_QUIT gives kQuit. No window is set or checked.
TEST(TranslateSdlEventTest, Quit) {
  SDL_Event sdl{};
  sdl.type = SDL_QUIT;
  const auto event = TranslateSdlEvent(sdl, 0);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kQuit);
}

// A key event takes its modifiers from its own keysym.mod. Here that is LSHIFT|NUM, which gives
// kShift with the Num Lock bit dropped. The KMOD_LCTRL passed in is ignored, and the window ID and
// repeat flag are copied.
TEST(TranslateSdlEventTest, KeysCarryTheirModifiersAndRepeat) {
  SDL_Event sdl{};
  sdl.type = SDL_KEYDOWN;
  sdl.key.windowID = 3;
  sdl.key.repeat = 1;
  sdl.key.keysym.sym = SDLK_RETURN;
  sdl.key.keysym.scancode = SDL_SCANCODE_RETURN;
  sdl.key.keysym.mod = KMOD_LSHIFT | KMOD_NUM;
  // The modifier state passed in is for mouse events; a key event has its own.
  auto event = TranslateSdlEvent(sdl, KMOD_LCTRL);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kKeyDown);
  EXPECT_EQ(event->window, 3u);
  EXPECT_EQ(event->key, Key::kReturn);
  EXPECT_EQ(event->modifiers, kShift);
  EXPECT_TRUE(event->repeat);

  // The same event is reused as a key up. repeat is reset so that the false value is checked.
  sdl.type = SDL_KEYUP;
  sdl.key.repeat = 0;
  sdl.key.keysym.sym = SDLK_KP_8;
  sdl.key.keysym.scancode = SDL_SCANCODE_KP_8;
  sdl.key.keysym.mod = KMOD_NONE;
  // The Num Lock state comes from keysym.mod, which is KMOD_NONE here, so the keypad 8 is read as
  // an arrow.
  event = TranslateSdlEvent(sdl, 0);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kKeyUp);
  EXPECT_EQ(event->key, Key::kUp);  // Num Lock is off in the event's own state
  EXPECT_FALSE(event->repeat);
}

// The text is compared byte for byte, and the window ID is copied from sdl.text.
TEST(TranslateSdlEventTest, TextInput) {
  SDL_Event sdl{};
  sdl.type = SDL_TEXTINPUT;
  sdl.text.windowID = 2;
  std::strcpy(sdl.text.text, "\xC3\xA9+");
  auto event = TranslateSdlEvent(sdl, 0);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kTextInput);
  EXPECT_EQ(event->window, 2u);
  EXPECT_EQ(event->text, "\xC3\xA9+");
  // An empty text gives no event at all, rather than a kTextInput event with nothing in it.
  sdl.text.text[0] = '\0';
  EXPECT_FALSE(TranslateSdlEvent(sdl, 0).has_value());
}

// Uses plain integer fields so that key-down and key-up rows can share one table. The scancode is
// cast back to SDL_Scancode when the event is filled.
struct ControlCharacterCase {
  const char* name;
  std::uint32_t type;
  std::int32_t keycode;
  int scancode;
  std::uint16_t modifiers;
  // A null text means the case expects no event.
  const char* text;  // null for none
};

// Ctrl+H gives backspace and Ctrl+M gives carriage return, as kTextInput. Shift, Caps Lock and Num
// Lock do not stop this. Alt, AltGr (Ctrl with right Alt), other letters and key release do. A
// Latin keycode counts over its place, so SDLK_j on the M key gives nothing. A non-Latin keycode
// falls back to the place, so Cyrillic er on H gives backspace.
TEST(TypedControlCharacterTest, CtrlHAndCtrlMTypeBackspaceAndCarriageReturn) {
  const ControlCharacterCase cases[] = {
      {"Ctrl+H", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL, "\b"},
      {"Ctrl+M", SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, KMOD_RCTRL, "\r"},
      {"Ctrl+Shift+H", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL | KMOD_LSHIFT, "\b"},
      {"Ctrl+H with Caps and Num Lock", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H,
       KMOD_LCTRL | KMOD_CAPS | KMOD_NUM, "\b"},
      // A layout with other letters names the key by its place.
      {"Ctrl+Cyrillic er on H", SDL_KEYDOWN, 0x440, SDL_SCANCODE_H, KMOD_LCTRL, "\b"},
      // On a layout that moves the Latin letters, the letter counts and not the place.
      {"Ctrl+H on the M key", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_M, KMOD_LCTRL, "\b"},
      {"Ctrl+J on the M key", SDL_KEYDOWN, SDLK_j, SDL_SCANCODE_M, KMOD_LCTRL, nullptr},
      {"H alone", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_NONE, nullptr},
      {"Shift+M", SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, KMOD_LSHIFT, nullptr},
      {"Ctrl+Alt+H", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL | KMOD_LALT, nullptr},
      {"AltGr+M", SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL | KMOD_RALT, nullptr},
      {"Ctrl+J", SDL_KEYDOWN, SDLK_j, SDL_SCANCODE_J, KMOD_LCTRL, nullptr},
      {"Ctrl+H released", SDL_KEYUP, SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL, nullptr},
  };
  // SCOPED_TRACE labels every failure in the loop with the case name.
  for (const ControlCharacterCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Event sdl{};
    sdl.type = c.type;
    sdl.key.type = c.type;
    sdl.key.windowID = 4;
    sdl.key.keysym.sym = c.keycode;
    sdl.key.keysym.scancode = static_cast<SDL_Scancode>(c.scancode);
    sdl.key.keysym.mod = c.modifiers;
    // TypedControlCharacter takes the whole SDL event, so the window ID of 4 must come through
    // from sdl.key.
    const std::optional<Event> event = TypedControlCharacter(sdl);
    if (c.text == nullptr) {
      EXPECT_FALSE(event.has_value());
      continue;
    }
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, Event::Type::kTextInput);
    EXPECT_EQ(event->window, 4u);
    EXPECT_EQ(event->text, c.text);
  }
}

// Mouse buttons take their modifiers from the state passed in, here KMOD_RSHIFT, which gives
// kShift. The click count is copied unchanged, so a double click stays 2, and buttons other than
// left, right and middle give kOther.
TEST(TranslateSdlEventTest, MouseButtonsWithClicksAndModifiers) {
  const struct {
    Uint32 type;
    Uint8 button;
    Uint8 clicks;
    Event::Type expected_type;
    MouseButton expected_button;
  } cases[] = {
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, Event::Type::kMouseDown, MouseButton::kLeft},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, Event::Type::kMouseDown, MouseButton::kLeft},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, Event::Type::kMouseUp, MouseButton::kRight},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, Event::Type::kMouseDown, MouseButton::kMiddle},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, Event::Type::kMouseDown, MouseButton::kOther},
  };
  for (const auto& c : cases) {
    SDL_Event sdl{};
    sdl.type = c.type;
    sdl.button.windowID = 4;
    sdl.button.button = c.button;
    sdl.button.clicks = c.clicks;
    sdl.button.x = 120;
    sdl.button.y = 45;
    const auto event = TranslateSdlEvent(sdl, KMOD_RSHIFT);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, c.expected_type);
    EXPECT_EQ(event->button, c.expected_button);
    EXPECT_EQ(event->clicks, c.clicks);
    EXPECT_EQ(event->window, 4u);
    EXPECT_EQ(event->x, 120);
    EXPECT_EQ(event->y, 45);
    EXPECT_EQ(event->modifiers, kShift);
  }
}

// Negative and large coordinates pass through unchanged, and KMOD_LCTRL passed in gives kCtrl.
TEST(TranslateSdlEventTest, MouseMotion) {
  SDL_Event sdl{};
  sdl.type = SDL_MOUSEMOTION;
  sdl.motion.windowID = 4;
  sdl.motion.x = -3;
  sdl.motion.y = 600;
  const auto event = TranslateSdlEvent(sdl, KMOD_LCTRL);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kMouseMove);
  EXPECT_EQ(event->x, -3);
  EXPECT_EQ(event->y, 600);
  EXPECT_EQ(event->modifiers, kCtrl);
}

// wheel_y keeps y under SDL_MOUSEWHEEL_NORMAL and negates it under FLIPPED, so y=1 flipped gives
// -1. The event's x and y come from mouseX and mouseY, here 30 and 40, not from the wheel's x and
// y.
TEST(TranslateSdlEventTest, WheelTurnsAwayFromTheUserArePositive) {
  const struct {
    Sint32 y;
    Uint32 direction;
    int expected;
  } cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, 1},
      {-2, SDL_MOUSEWHEEL_NORMAL, -2},
      // "Natural" scrolling reports the turn reversed and says so.
      {1, SDL_MOUSEWHEEL_FLIPPED, -1},
  };
  for (const auto& c : cases) {
    SDL_Event sdl{};
    sdl.type = SDL_MOUSEWHEEL;
    sdl.wheel.windowID = 5;
    sdl.wheel.y = c.y;
    sdl.wheel.direction = c.direction;
    sdl.wheel.mouseX = 30;
    sdl.wheel.mouseY = 40;
    const auto event = TranslateSdlEvent(sdl, 0);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, Event::Type::kWheel);
    EXPECT_EQ(event->wheel_y, c.expected);
    EXPECT_EQ(event->x, 30);
    EXPECT_EQ(event->y, 40);
  }
  // A sideways turn only, with y left at 0, gives no event.
  SDL_Event sideways{};
  sideways.type = SDL_MOUSEWHEEL;
  sideways.wheel.x = 1;
  EXPECT_FALSE(TranslateSdlEvent(sideways, 0).has_value());
}

// Event types with no translation give nothing, and the type is printed on failure.
TEST(TranslateSdlEventTest, OtherEventsAreDropped) {
  for (const Uint32 type : {SDL_KEYMAPCHANGED, SDL_CLIPBOARDUPDATE, SDL_TEXTEDITING,
                            SDL_RENDER_TARGETS_RESET, SDL_USEREVENT}) {
    SDL_Event sdl{};
    sdl.type = type;
    EXPECT_FALSE(TranslateSdlEvent(sdl, 0).has_value()) << type;
  }
}

}  // namespace
}  // namespace platform
