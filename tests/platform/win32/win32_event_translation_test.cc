/*
 * Tests the helpers that turn Win32 message data into the platform's own terms: virtual keys into
 * Key values, held modifiers into a bit mask, the repeat bit and signed pointer coordinates out of
 * message parameters, button messages into press and click records, wheel deltas into whole
 * notches, WM_CHAR UTF-16 units into UTF-8 text, and window edges into a position and size. Most
 * tests walk a table of cases and tag each failure with the case's name. WheelAccumulator and
 * CharacterJoiner keep state between calls, so each case builds a fresh one and feeds it its
 * inputs in order.
 */
#include "platform/win32/win32_event_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/windows_api.h"

namespace platform {
namespace {

// Letters appear as their uppercase character codes, the form Windows uses for letter virtual
// keys; the name is only streamed into the failure message.
TEST(TranslateVirtualKeyTest, NamesTheKeysTheApplicationUses) {
  const struct {
    std::uint32_t virtual_key;
    Key key;
    const char* name;
  } cases[] = {
      {VK_TAB, Key::kTab, "Tab"},
      {VK_RETURN, Key::kReturn, "Return"},
      {VK_ESCAPE, Key::kEscape, "Escape"},
      {VK_SPACE, Key::kSpace, "Space"},
      {VK_BACK, Key::kBackspace, "Back"},
      {VK_DELETE, Key::kDelete, "Delete"},
      {VK_INSERT, Key::kInsert, "Insert"},
      {VK_LEFT, Key::kLeft, "Left"},
      {VK_RIGHT, Key::kRight, "Right"},
      {VK_UP, Key::kUp, "Up"},
      {VK_DOWN, Key::kDown, "Down"},
      {VK_HOME, Key::kHome, "Home"},
      {VK_END, Key::kEnd, "End"},
      {VK_F4, Key::kF4, "F4"},
      {'A', Key::kA, "A"},
      {'C', Key::kC, "C"},
      {'V', Key::kV, "V"},
      {'X', Key::kX, "X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateVirtualKey(c.virtual_key), c.key) << c.name;
  }
}

// Lowercase codes such as 'a' and 'c' are expected to stay unknown, as is the zero code.
TEST(TranslateVirtualKeyTest, LeavesOtherKeysUnknown) {
  // The keypad's digits with Num Lock on are digits (typed as text), not arrows; the
  // modifiers alone and the other letters and function keys mean nothing of their own.
  const std::uint32_t others[] = {'B',        'Z',      '0',      VK_NUMPAD8, VK_NUMPAD2,
                                  VK_DECIMAL, VK_F3,    VK_F5,    VK_SHIFT,   VK_CONTROL,
                                  VK_MENU,    VK_PRIOR, VK_NEXT,  VK_CLEAR,   VK_LWIN,
                                  'a',        'c',      VK_OEM_1, VK_APPS,    0};
  for (const std::uint32_t virtual_key : others) {
    EXPECT_EQ(TranslateVirtualKey(virtual_key), Key::kUnknown) << "virtual key " << virtual_key;
  }
}

// Each held key maps to its own bit, so a combination is the OR of single bits; Shift with Ctrl
// gives kShift | kCtrl.
TEST(ModifiersFromKeysTest, SetsOneBitPerHeldKey) {
  const struct {
    bool shift, ctrl, alt;
    std::uint8_t modifiers;
  } cases[] = {
      {false, false, false, 0},
      {true, false, false, kShift},
      {false, true, false, kCtrl},
      {false, false, true, kAlt},
      {true, true, false, kShift | kCtrl},
      {false, true, true, kCtrl | kAlt},  // AltGr, as Windows reports it
      {true, true, true, kShift | kCtrl | kAlt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModifiersFromKeys(c.shift, c.ctrl, c.alt), c.modifiers) << c.shift << c.ctrl << c.alt;
  }
}

TEST(IsKeyRepeatTest, ReadsThePreviousStateBit) {
  // Repeat count 1, scan code of A; bit 30 is set when the key was already down.
  const std::intptr_t first = 0x001E0001;
  EXPECT_FALSE(IsKeyRepeat(first));
  // Only bit 30 decides: 0x001E0001 | 0x40000000 is 0x401E0001, which counts as a repeat.
  EXPECT_TRUE(IsKeyRepeat(first | (std::intptr_t{1} << 30)));
  // The Alt bit (29) and the extended bit (24) are no repeat.
  EXPECT_FALSE(IsKeyRepeat(first | (std::intptr_t{1} << 29) | (std::intptr_t{1} << 24)));
}

// MAKELPARAM packs each coordinate into a 16-bit half, and the WORD cast drops the sign, so -1 is
// stored as 0xFFFF; PointerX and PointerY must sign-extend it back to -1, and -32768 and 32767
// check both ends of that range.
TEST(PointerTest, ReadsSignedCoordinates) {
  const struct {
    int x, y;
  } cases[] = {{0, 0}, {10, 20}, {-1, 5}, {7, -3}, {-32768, 32767}, {1599, -1200}};
  for (const auto& c : cases) {
    const LPARAM lparam = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
    EXPECT_EQ(PointerX(lparam), c.x) << c.x << "," << c.y;
    EXPECT_EQ(PointerY(lparam), c.y) << c.x << "," << c.y;
  }
}

// A double-click message counts as a press with two clicks, while every release reports one click;
// both extra buttons come out as kOther.
TEST(ClassifyButtonMessageTest, TellsButtonPressAndClicks) {
  const struct {
    std::uint32_t message;
    bool down;
    MouseButton button;
    int clicks;
    const char* name;
  } cases[] = {
      {WM_LBUTTONDOWN, true, MouseButton::kLeft, 1, "left down"},
      {WM_LBUTTONDBLCLK, true, MouseButton::kLeft, 2, "left double"},
      {WM_LBUTTONUP, false, MouseButton::kLeft, 1, "left up"},
      {WM_MBUTTONDOWN, true, MouseButton::kMiddle, 1, "middle down"},
      {WM_MBUTTONDBLCLK, true, MouseButton::kMiddle, 2, "middle double"},
      {WM_MBUTTONUP, false, MouseButton::kMiddle, 1, "middle up"},
      {WM_RBUTTONDOWN, true, MouseButton::kRight, 1, "right down"},
      {WM_RBUTTONDBLCLK, true, MouseButton::kRight, 2, "right double"},
      {WM_RBUTTONUP, false, MouseButton::kRight, 1, "right up"},
      {WM_XBUTTONDOWN, true, MouseButton::kOther, 1, "extra down"},
      {WM_XBUTTONDBLCLK, true, MouseButton::kOther, 2, "extra double"},
      {WM_XBUTTONUP, false, MouseButton::kOther, 1, "extra up"},
  };
  for (const auto& c : cases) {
    const std::optional<ButtonMessage> result = ClassifyButtonMessage(c.message);
    // ASSERT rather than EXPECT, so the test stops before result-> reads an empty optional.
    ASSERT_TRUE(result.has_value()) << c.name;
    EXPECT_EQ(result->down, c.down) << c.name;
    EXPECT_EQ(result->button, c.button) << c.name;
    EXPECT_EQ(result->clicks, c.clicks) << c.name;
  }
}

// Moves, wheel turns, leave notices, key messages, non-client button presses and the zero message
// all give no value.
TEST(ClassifyButtonMessageTest, IgnoresOtherMessages) {
  const std::uint32_t others[] = {WM_MOUSEMOVE, WM_MOUSEWHEEL, WM_NCLBUTTONDOWN,
                                  WM_KEYDOWN,   WM_MOUSELEAVE, 0};
  for (const std::uint32_t message : others) {
    EXPECT_FALSE(ClassifyButtonMessage(message).has_value()) << "message " << message;
  }
}

// The flags word mixes modifier flags with button flags; Shift and Control alone must not count,
// and ORing MK_SHIFT onto each button shows the extra flag does not hide it.
TEST(AnyButtonHeldTest, LooksAtTheButtonsOnly) {
  EXPECT_FALSE(AnyButtonHeld(0));
  EXPECT_FALSE(AnyButtonHeld(MK_SHIFT | MK_CONTROL));
  const std::uintptr_t buttons[] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON, MK_XBUTTON1, MK_XBUTTON2};
  for (const std::uintptr_t button : buttons) {
    EXPECT_TRUE(AnyButtonHeld(button | MK_SHIFT)) << button;
  }
}

// One notch is 120 units, and a remainder carries over: 100 gives 0 with 100 kept, 200 gives 1
// with 80 kept, 180 gives 1 with 60 kept. A turn the other way drops the kept rest, so 100 then
// -120 yields -1 at once, and 100, -60, -60 reaches -1 only at -120.
TEST(WheelAccumulatorTest, CountsWholeNotches) {
  const struct {
    std::vector<int> deltas;
    std::vector<int> notches;
    const char* name;
  } cases[] = {
      {{120}, {1}, "one notch away"},
      {{-120}, {-1}, "one notch towards"},
      {{360, -240}, {3, -2}, "several notches at once"},
      {{40, 40, 40, 40}, {0, 0, 1, 0}, "fine steps add up"},
      {{100, 100, 100}, {0, 1, 1}, "the rest is kept"},
      {{100, -60, -60}, {0, 0, -1}, "a turn back starts afresh"},
      {{100, -120}, {0, -1}, "a notch back counts at once"},
  };
  for (const auto& c : cases) {
    WheelAccumulator wheel;
    std::vector<int> notches;
    for (const int delta : c.deltas) notches.push_back(wheel.Add(delta));
    EXPECT_EQ(notches, c.notches) << c.name;
  }
}

// After Reset the first 90 is gone, so the second 90 alone gives nothing and 90 + 30 = 120 makes
// the notch.
TEST(WheelAccumulatorTest, ResetForgetsTheRest) {
  WheelAccumulator wheel;
  EXPECT_EQ(wheel.Add(90), 0);
  wheel.Reset();
  EXPECT_EQ(wheel.Add(90), 0);
  EXPECT_EQ(wheel.Add(30), 1);
}

// What a run of WM_CHAR units gives: the text of each unit that gave some, in order.
std::vector<std::string> Join(const std::u16string& units) {
  // A fresh joiner per call, so a trailing high surrogate is held and never flushed into the
  // result.
  CharacterJoiner joiner;
  std::vector<std::string> texts;
  for (const char16_t unit : units) {
    // Add gives no value while a high surrogate waits for its partner or when the unit is a
    // control character.
    if (std::optional<std::string> text = joiner.Add(unit)) texts.push_back(*text);
  }
  return texts;
}

// UTF-8 lengths: U+00E9 takes two bytes, U+20AC three, and U+1F600 four, emitted only once the low
// surrogate arrives; U+0080 is still passed as text.
TEST(CharacterJoinerTest, GivesUtf8TextForPrintableCharacters) {
  const struct {
    std::u16string units;
    std::vector<std::string> texts;
    const char* name;
  } cases[] = {
      {u"1", {"1"}, "digit"},
      {u" ", {" "}, "space, which is text as well as a key"},
      {u"a-", {"a", "-"}, "one text per character"},
      {u"\u00e9", {"\xc3\xa9"}, "two bytes"},
      {u"\u20ac", {"\xe2\x82\xac"}, "three bytes"},
      {u"\U0001F600", {"\xf0\x9f\x98\x80"}, "a surrogate pair is one character"},
      {u"x\U0001F697y", {"x", "\xf0\x9f\x9a\x97", "y"}, "pair between others"},
      {u"\u0080", {"\xc2\x80"}, "C1 controls pass, as in SDL"},
  };
  for (const auto& c : cases) EXPECT_EQ(Join(c.units), c.texts) << c.name;
}

TEST(CharacterJoinerTest, GivesNoTextForControlCharacters) {
  // Backspace, Tab, Enter (CR, and LF from Ctrl+Enter), Escape, Ctrl+A..Ctrl+Z and
  // Ctrl+Backspace (DEL): keys only.
  std::u16string controls;
  // Every unit from 0x00 to 0x1F, zero included, plus DEL at 0x7F.
  for (char16_t unit = 0; unit < 0x20; ++unit) controls.push_back(unit);
  controls.push_back(0x7F);
  EXPECT_TRUE(Join(controls).empty());
}

// The scan code tells Ctrl+H (0x23, the H key) from Backspace (0x0E), and Ctrl+M (0x32) from Enter
// (0x1C). Only the first two yield text; a letter yields nothing here because the joiner handles
// it.
TEST(TypedControlTextTest, CtrlHAndCtrlMTypeTheirCharactersWhereBackspaceAndEnterDoNot) {
  const struct {
    char16_t unit;
    std::uint32_t scan_code;
    std::optional<std::string> text;
    const char* name;
  } cases[] = {
      {u'\b', 0x23, "\b", "Ctrl+H"},
      {u'\r', 0x32, "\r", "Ctrl+M"},
      {u'\b', 0x0E, std::nullopt, "Backspace, a key"},
      {u'\r', 0x1C, std::nullopt, "Enter, a key"},
      {u'\n', 0x1C, std::nullopt, "Ctrl+Enter"},
      {u'h', 0x23, std::nullopt, "a letter is the joiner's"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypedControlText(c.unit, c.scan_code), c.text) << c.name;
  }
}

TEST(CharacterJoinerTest, ReplacesSurrogatesWithoutPartner) {
  // The UTF-8 bytes of the replacement character.
  const std::string replacement = "\xef\xbf\xbd";
  const struct {
    std::u16string units;
    std::vector<std::string> texts;
    const char* name;
  } cases[] = {
      {u"\xDC00", {replacement}, "low alone"},
      {std::u16string{0xD83D, u'a'}, {replacement + "a"}, "high before a character"},
      {std::u16string{0xD83D, 0xD83D, 0xDE00},
       {replacement, "\xf0\x9f\x98\x80"},
       "high before a whole pair"},
      {std::u16string{0xD83D, 0x08}, {replacement}, "high before a control character"},
      {std::u16string{0xD83D}, {}, "high waiting for its partner"},
  };
  // A high surrogate followed by a character becomes one text, the replacement plus that
  // character. Followed by another high surrogate, it is replaced on its own and the new one pairs
  // normally. Followed by a control character, only the replacement comes out and the control
  // stays text-free.
  for (const auto& c : cases) EXPECT_EQ(Join(c.units), c.texts) << c.name;
}

TEST(RectFromEdgesTest, TurnsEdgesIntoPositionAndSize) {
  // Arguments are left, top, right, bottom: width is 1000 - (-8) = 1008 and height is 760 - 20 =
  // 740, so a negative left edge widens the rectangle.
  const ScreenRect rect = RectFromEdges(-8, 20, 1000, 760);
  EXPECT_EQ(rect.x, -8);
  EXPECT_EQ(rect.y, 20);
  EXPECT_EQ(rect.width, 1008);
  EXPECT_EQ(rect.height, 740);
}

}  // namespace
}  // namespace platform
