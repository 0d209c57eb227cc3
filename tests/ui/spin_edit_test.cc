/*
 * Tests a numeric spin field with two arrow buttons, placed in a headless window next to a button
 * that holds the focus first. The fixture's helpers act as a user would: keys go through KeyDown,
 * pastes go through the clipboard, mouse events are given relative to the field and routed by the
 * window, and held arrows are timed with window.Advance. Parameter tables cover stepping from
 * arbitrary text, the typing filter, and the usual edit-box key bindings. The remaining tests
 * check bounds, wrapping, focus and selection, scrolling, height and painting. The headless
 * platform's beep count marks input that was refused.
 */
#include "ui/spin_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/regional_settings.h"
#include "control_window.h"
#include "graphics/canvas.h"
#include "marked_text.h"
#include "support/test_name.h"
#include "ui/bit_btn.h"
#include "ui/theme.h"

namespace ui {
namespace {

using platform::Key;
using platform::MouseButton;
using testing_support::ControlWindow;
using testing_support::Marked;

// Matches BitBtn1's Left, Top, Width and Height in the dashboard description, so the rectangle is
// given as left, top, width, height.
constexpr graphics::Rect kButtonBounds = graphics::Rect::FromSize(288, 520, 161, 57);
// The height of 22 equals HeightForFont at the form's default font, so FontChanged leaves these
// bounds unchanged (see HeightFollowsTheFont).
constexpr graphics::Rect kFieldBounds = graphics::Rect::FromSize(528, 520, 121, 22);

// Modifier bits are or-ed together for combinations such as Ctrl+Shift+Left.
constexpr std::uint8_t kShift = platform::kShift;
constexpr std::uint8_t kCtrl = platform::kCtrl;

// The window of the dashboard reduced to what the field meets: the button, which has the
// focus, and the field.
class SpinEditTest : public testing::Test {
 protected:
  SpinEditTest() { window.Show(); }

  // Arriving by kTab selects the whole text, so after this call the initial "0" is selected, and a
  // typed character or a Backspace replaces it.
  void FocusField() { window.form().SetFocusedControl(&spin, FocusReason::kTab); }
  // The result tells whether the field handled the key; false leaves the key to the window (see
  // KeysThatBelongToTheWindowAreLeftToIt).
  bool Key(platform::Key key, std::uint8_t modifiers = 0, bool repeat = false) {
    return spin.KeyDown({key, modifiers, repeat});
  }
  // Replaces the text as a user would: select all, delete, paste.
  void Paste(const std::string& text) {
    // The text goes in through the clipboard and the editor's paste, not TextInput, so it skips
    // the typing filter and makes no beeps; texts such as "abc" or "$FF" can only reach the field
    // this way.
    window.headless().SetClipboardText(text);
    Key(Key::kA, kCtrl);
    // After select-all and Delete the field is empty, so afterwards it holds exactly the clipboard
    // text, also when that text is "".
    Key(Key::kDelete);
    Key(Key::kV, kCtrl);
  }
  // Compares against the byte size of the text; for an empty text a caret at 0 also counts as the
  // whole text selected.
  bool WholeTextSelected() const {
    return spin.Editor().SelectionStart() == 0 &&
           spin.Editor().SelectionEnd() == spin.Text().size();
  }

  // Mouse events at points relative to the field, through the window.
  void Down(int x, int y, MouseButton b = MouseButton::kLeft, int clicks = 1,
            std::uint8_t modifiers = 0) {
    // Coordinates are relative to the field's top-left. Going through the window lets a press
    // bring the focus before the field sees it, as it would in real use.
    window.Down(spin, x, y, b, clicks, modifiers);
  }
  void Up(int x, int y, MouseButton b = MouseButton::kLeft) { window.Up(spin, x, y, b); }
  void Move(int x, int y) { window.Move(spin, x, y); }

  // The centre of each button rectangle, in field coordinates, gives a point that lies inside the
  // arrow.
  int UpArrowX() const { return Centre(spin.UpButtonRect()).first; }
  int UpArrowY() const { return Centre(spin.UpButtonRect()).second; }
  int DownArrowX() const { return Centre(spin.DownButtonRect()).first; }
  int DownArrowY() const { return Centre(spin.DownButtonRect()).second; }
  // Integer division rounds toward zero; for example, left 100 and right 117 give 108.
  static std::pair<int, int> Centre(const graphics::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Must be declared first: the initializers of button and spin call window.Add, and members are
  // constructed in declaration order.
  ControlWindow window;
  TBitBtn& button = window.Add<TBitBtn>(kButtonBounds);
  TSpinEdit& spin = window.Add<TSpinEdit>(kFieldBounds);
};

// A point two pixels inside the text area, at the up arrow's height, is still text, and so is a
// point on the border at (1, 1). Only the arrow rectangles show the arrow cursor.
TEST_F(SpinEditTest, ThePointerIsABeamOverTheTextAndAnArrowOverTheArrows) {
  EXPECT_EQ(spin.CursorAt(spin.TextRect().left + 2, UpArrowY()), platform::Cursor::kIBeam);
  EXPECT_EQ(spin.CursorAt(1, 1), platform::Cursor::kIBeam);
  EXPECT_EQ(spin.CursorAt(UpArrowX(), UpArrowY()), platform::Cursor::kArrow);
  EXPECT_EQ(spin.CursorAt(DownArrowX(), DownArrowY()), platform::Cursor::kArrow);
}

// MinValue and MaxValue are both 0, which, as BoundsApplyOnlyWhenMinAndMaxDiffer shows, means no
// bounds at all.
TEST_F(SpinEditTest, StartsAtZeroWithoutBounds) {
  EXPECT_EQ(spin.Text(), "0");
  EXPECT_EQ(spin.Value(), 0);
  EXPECT_EQ(spin.MinValue(), 0);
  EXPECT_EQ(spin.MaxValue(), 0);
  EXPECT_EQ(spin.Increment(), 1);
  EXPECT_TRUE(spin.EditorEnabled());
  EXPECT_TRUE(spin.CanFocus());
}

// "50" lies outside 3..10 and is still returned as 50. "-$1" is read as a signed hex form, giving
// -1. "1.5" is no integer, so Value falls back to MinValue, 3.
TEST_F(SpinEditTest, ValueReadsTheTextAndFallsBackToMinValueWithoutClamping) {
  spin.SetMinValue(3);
  spin.SetMaxValue(10);
  spin.SetText("50");
  EXPECT_EQ(spin.Value(), 50);
  spin.SetText("-$1");
  EXPECT_EQ(spin.Value(), -1);
  spin.SetText("1.5");
  EXPECT_EQ(spin.Value(), 3);
  EXPECT_EQ(spin.Text(), "1.5") << "reading never changes the text";
}

TEST_F(SpinEditTest, SetValueWritesPlainDecimal) {
  // Even the most negative 32-bit value, whose magnitude has no positive counterpart, is written
  // out in full with its sign.
  spin.SetValue(INT32_MIN);
  EXPECT_EQ(spin.Text(), "-2147483648");
  spin.SetValue(7);
  EXPECT_EQ(spin.Text(), "7");
}

// Stepping, by text before.
struct StepCase {
  // Each case gives the text before, the text after one Up step, and the text after one Down step
  // from that same text.
  std::string before;
  std::string up;
  std::string down;
};

// Names each case in gtest output by its quoted text before.
void PrintTo(const StepCase& c, std::ostream* os) { *os << test_name::Quoted(c.before); }

class SpinEditStepTest : public SpinEditTest, public testing::WithParamInterface<StepCase> {};

// A step starts from Value's reading, and unreadable text ("", "-", "1.5", "1-2", "abc") reads as
// MinValue 0. With no bounds, the results wrap at the 32-bit limits, and no step ever beeps.
TEST_P(SpinEditStepTest, UpAndDownKeysStepFromTheNumberRead) {
  FocusField();
  Paste(GetParam().before);
  // If this fails, the fault lies in Paste reproducing the text, not in stepping.
  ASSERT_EQ(spin.Text(), GetParam().before);
  EXPECT_TRUE(Key(Key::kUp));
  EXPECT_EQ(spin.Text(), GetParam().up);

  Paste(GetParam().before);
  EXPECT_TRUE(Key(Key::kDown));
  EXPECT_EQ(spin.Text(), GetParam().down);
  EXPECT_EQ(window.headless().BeepCount(), 0);
}

// For example, "$FF" reads as 255 and steps to 256 or 254, " 5" reads as 5, and "007" reads as 7.
// 2147483647 + 1 wraps to -2147483648, because MinValue equals MaxValue and nothing is clamped.
INSTANTIATE_TEST_SUITE_P(Table, SpinEditStepTest,
                         testing::Values(StepCase{"0", "1", "-1"}, StepCase{"-1", "0", "-2"},
                                         StepCase{"2147483647", "-2147483648", "2147483646"},
                                         StepCase{"-2147483648", "-2147483647", "2147483647"},
                                         StepCase{"007", "8", "6"}, StepCase{"", "1", "-1"},
                                         StepCase{"-", "1", "-1"}, StepCase{"1.5", "1", "-1"},
                                         StepCase{"1-2", "1", "-1"}, StepCase{"abc", "1", "-1"},
                                         StepCase{"$FF", "256", "254"}, StepCase{" 5", "6", "4"}));

// Neither the repeat flag nor Shift changes a step: three Ups from the tab-selected "0" give 3,
// and a repeated Shift+Down gives 2.
TEST_F(SpinEditTest, KeyRepeatsStepToo) {
  FocusField();
  Key(Key::kUp);
  Key(Key::kUp, 0, true);
  Key(Key::kUp, 0, true);
  EXPECT_EQ(spin.Text(), "3");
  Key(Key::kDown, kShift, true);
  EXPECT_EQ(spin.Text(), "2");
}

TEST_F(SpinEditTest, AStepLeavesTheNewNumberSelectedSoTypingReplacesIt) {
  FocusField();
  // End first removes the tab-arrival selection, so the test shows that the step itself reselects
  // the whole text; the typed "5" then replaces "1".
  Key(Key::kEnd);
  Key(Key::kUp);
  EXPECT_TRUE(WholeTextSelected());
  spin.TextInput("5");
  EXPECT_EQ(spin.Text(), "5");
}

// With 0..10, Up from 10 and Down from 0 stay put, and Down from 50 clamps 49 to 10. With bounds
// of 5..5 nothing is clamped, so 7 steps to 8.
TEST_F(SpinEditTest, BoundsApplyOnlyWhenMinAndMaxDiffer) {
  FocusField();
  spin.SetMinValue(0);
  spin.SetMaxValue(10);
  spin.SetText("10");
  Key(Key::kUp);
  EXPECT_EQ(spin.Text(), "10");
  spin.SetText("0");
  Key(Key::kDown);
  EXPECT_EQ(spin.Text(), "0");
  spin.SetText("50");
  Key(Key::kDown);
  EXPECT_EQ(spin.Text(), "10");

  spin.SetMinValue(5);
  spin.SetMaxValue(5);
  spin.SetText("7");
  Key(Key::kUp);
  EXPECT_EQ(spin.Text(), "8");
}

// 2147483000 + 1000 = 2147484000, which is 4294967296 too large for 32 bits, so it wraps to
// -2147483296. A negative Increment makes Up go down, from 0 to -5.
TEST_F(SpinEditTest, IncrementWrapsAsWell) {
  FocusField();
  spin.SetIncrement(1000);
  spin.SetText("2147483000");
  Key(Key::kUp);
  EXPECT_EQ(spin.Text(), "-2147483296");
  spin.SetIncrement(-5);
  spin.SetText("0");
  Key(Key::kUp);
  EXPECT_EQ(spin.Text(), "-5");
}

// The typing filter, each character judged alone.
struct TypingCase {
  // The separator the field's source returns, the characters delivered in one TextInput call, the
  // resulting text in an empty field, and the number of beeps expected.
  std::string separator;
  std::string typed;
  std::string text;  // typed into an empty field
  int beeps;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << "typing " << test_name::Quoted(c.typed) << " with separator "
      << test_name::Quoted(c.separator);
}

class SpinEditTypingTest : public SpinEditTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(SpinEditTypingTest, AcceptsOrRefusesWithABeep) {
  const TypingCase& c = GetParam();
  // [c] copies the case into the function the field keeps and calls whenever it needs the
  // separator.
  spin.SetDecimalSeparatorSource([c] { return c.separator; });
  FocusField();
  // Backspace removes the tab-selected "0", leaving the field empty.
  Key(Key::kBackspace);
  ASSERT_EQ(spin.Text(), "");
  // Typed as the platform delivers it: sometimes several characters in one event.
  spin.TextInput(c.typed);
  // Each character is judged on its own: "1a2b3" keeps "123" and beeps twice, once for each
  // refused letter.
  EXPECT_EQ(spin.Text(), c.text);
  EXPECT_EQ(window.headless().BeepCount(), c.beeps);
}

// Digits, '+', '-' and the current separator pass in any order. Letters, space, '*', '$', CR,
// non-ASCII digits and a separator that is not current are refused with a beep. Tab, Escape and
// character 8 pass silently. A multi-byte separator is accepted as a whole.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinEditTypingTest,
    testing::Values(TypingCase{".", "0123456789", "0123456789", 0}, TypingCase{".", "+", "+", 0},
                    TypingCase{".", "-", "-", 0}, TypingCase{".", "++--", "++--", 0},
                    TypingCase{".", "1.5", "1.5", 0}, TypingCase{".", "1-2", "1-2", 0},
                    TypingCase{".", "a", "", 1}, TypingCase{".", "Z", "", 1},
                    TypingCase{".", " ", "", 1}, TypingCase{".", "*", "", 1},
                    TypingCase{".", "$", "", 1}, TypingCase{".", "x", "", 1},
                    TypingCase{".", "\r", "", 1}, TypingCase{".", ",", "", 1},
                    TypingCase{".", "\xC3\xA9", "", 1},      // e with acute accent
                    TypingCase{".", "\xD9\xA1", "", 1},      // Arabic-Indic digit one
                    TypingCase{".", "\xEF\xBC\x91", "", 1},  // full-width digit one
                    TypingCase{".", "\t", "", 0}, TypingCase{".", "\x08", "", 0},
                    TypingCase{".", "\x1B", "", 0}, TypingCase{".", "1a2b3", "123", 2},
                    TypingCase{".",
                               "12\x08"
                               "3",
                               "13", 0},  // character 8 erases as Backspace does
                    TypingCase{".", "1\r2", "12", 1}, TypingCase{".", "1 2", "12", 1},
                    TypingCase{",", "1,5", "1,5", 0}, TypingCase{",", "1.5", "15", 1},
                    TypingCase{"\xD9\xAB",
                               "1\xD9\xAB"
                               "5",
                               "1\xD9\xAB"
                               "5",
                               0},  // Arabic decimal separator
                    TypingCase{"\xD9\xAB", ".", "", 1}));

// Home then Right puts the caret after "1", and both characters go in there. The filter checks
// characters, not whether the result is a number, so "1-.2" is accepted.
TEST_F(SpinEditTest, TypedCharactersGoWhereverTheCaretIs) {
  FocusField();
  spin.SetText("12");
  Key(Key::kHome);
  Key(Key::kRight);
  spin.TextInput("-");
  spin.TextInput(".");
  EXPECT_EQ(spin.Text(), "1-.2");
  EXPECT_EQ(window.headless().BeepCount(), 0);
}

TEST_F(SpinEditTest, ByDefaultTheUsersDecimalSeparatorIsAccepted) {
  // With no separator source set, the field uses the user's regional separator.
  const std::string separator = base::UserDecimalSeparator();
  ASSERT_FALSE(separator.empty());
  FocusField();
  // End moves the caret past the tab-selected "0", so the separator is appended instead of
  // replacing it.
  Key(Key::kEnd);
  spin.TextInput(separator);
  EXPECT_EQ(spin.Text(), "0" + separator);
  EXPECT_EQ(window.headless().BeepCount(), 0);
}

// Return is consumed, since KeyDown returns true, yet it only beeps; a repeated Return behaves the
// same way.
TEST_F(SpinEditTest, EnterBeepsAndNeitherStepsNorChangesTheText) {
  FocusField();
  spin.SetText("5");
  EXPECT_TRUE(Key(Key::kReturn));
  EXPECT_EQ(window.headless().BeepCount(), 1);
  EXPECT_EQ(spin.Text(), "5");
  EXPECT_TRUE(Key(Key::kReturn, 0, true));
  EXPECT_EQ(window.headless().BeepCount(), 2);
  EXPECT_EQ(spin.Text(), "5");
}

// At the end of "123", character 8 deletes "3"; with everything selected it deletes the selection.
// With the editor disabled it beeps and leaves "45".
TEST_F(SpinEditTest, CharacterEightIsBackspaceWithTheSelectionAndTheEditorAsTheKey) {
  FocusField();
  spin.SetText("123");
  Key(Key::kEnd);
  spin.TextInput("\x08");
  EXPECT_EQ(spin.Text(), "12");
  Key(Key::kA, kCtrl);
  spin.TextInput("\x08");
  EXPECT_EQ(spin.Text(), "");
  EXPECT_EQ(window.headless().BeepCount(), 0);
  spin.SetText("45");
  spin.SetEditorEnabled(false);
  spin.TextInput("\x08");
  EXPECT_EQ(spin.Text(), "45");
  EXPECT_EQ(window.headless().BeepCount(), 1);
}

// With the editor disabled, typing, Backspace and paste each beep once and leave "0". Up still
// steps, and since a step selects the whole "1", Ctrl+C copies "1".
TEST_F(SpinEditTest, WithTheEditorDisabledOnlyStepsChangeTheText) {
  FocusField();
  spin.SetEditorEnabled(false);
  spin.TextInput("5");
  EXPECT_EQ(window.headless().BeepCount(), 1);
  Key(Key::kBackspace);
  EXPECT_EQ(window.headless().BeepCount(), 2);
  window.headless().SetClipboardText("9");
  Key(Key::kV, kCtrl);
  EXPECT_EQ(window.headless().BeepCount(), 3);
  EXPECT_EQ(spin.Text(), "0");
  Key(Key::kUp);
  EXPECT_EQ(spin.Text(), "1");
  Key(Key::kC, kCtrl);
  EXPECT_EQ(window.headless().GetClipboardText(), "1") << "copying still works";
}

// Keyboard editing: the field's text and caret after keys, in the notation of the
// editing core's tests ("|" caret, "^" anchor of a selection).

struct KeysCase {
  // The name shown in gtest output, the keys sent in order, the marked text afterwards, and the
  // expected clipboard, which stays "clip" unless a key copies or cuts.
  std::string name;
  std::vector<KeyEvent> keys;
  std::string after;  // from "12 34" with the caret at the end
  std::string clipboard = "clip";
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class SpinEditKeysTest : public SpinEditTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(SpinEditKeysTest, EditAsInAnyEditBox) {
  FocusField();
  window.headless().SetClipboardText("clip");
  // Set after FocusField, so the tab-arrival selection of "0" is gone and the caret is at the end
  // of "12 34".
  spin.SetText("12 34");
  for (const KeyEvent& k : GetParam().keys) {
    EXPECT_TRUE(spin.KeyDown(k)) << "every key here is the field's own";
  }
  EXPECT_EQ(Marked(spin.Editor()), GetParam().after);
  EXPECT_EQ(window.headless().GetClipboardText(), GetParam().clipboard);
  EXPECT_EQ(window.headless().BeepCount(), 0);
}

// Builds a key event that is never a repeat.
KeyEvent K(platform::Key key, std::uint8_t modifiers = 0) { return {key, modifiers, false}; }

// A space separates words: Ctrl+Left from the end stops before "34" and Ctrl+Backspace deletes
// "34". A cut with nothing selected leaves "clip" on the clipboard, and Shift+Insert pastes over
// the whole selection.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinEditKeysTest,
    testing::Values(
        KeysCase{"Left", {K(Key::kLeft)}, "12 3|4"},
        KeysCase{"Left at the start stays in the field", {K(Key::kHome), K(Key::kLeft)}, "|12 34"},
        KeysCase{"Right at the end stays in the field", {K(Key::kRight)}, "12 34|"},
        KeysCase{"Shift+Left twice", {K(Key::kLeft, kShift), K(Key::kLeft, kShift)}, "12 |34^"},
        KeysCase{"Shift+Home", {K(Key::kLeft), K(Key::kHome, kShift)}, "|12 3^4"},
        KeysCase{"Shift+End", {K(Key::kHome), K(Key::kRight), K(Key::kEnd, kShift)}, "1^2 34|"},
        KeysCase{"Ctrl+Left", {K(Key::kLeft, kCtrl)}, "12 |34"},
        KeysCase{"Ctrl+Shift+Left", {K(Key::kLeft, kCtrl | kShift)}, "12 |34^"},
        KeysCase{"Home, Ctrl+Right", {K(Key::kHome), K(Key::kRight, kCtrl)}, "12 |34"},
        KeysCase{"Backspace", {K(Key::kBackspace)}, "12 3|"},
        KeysCase{"Ctrl+Backspace", {K(Key::kBackspace, kCtrl)}, "12 |"},
        KeysCase{"Delete", {K(Key::kHome), K(Key::kDelete)}, "|2 34"},
        KeysCase{"Delete a selection", {K(Key::kLeft, kShift), K(Key::kDelete)}, "12 3|"},
        KeysCase{"Ctrl+A", {K(Key::kA, kCtrl)}, "^12 34|"},
        KeysCase{"Ctrl+C",
                 {K(Key::kLeft, kShift), K(Key::kLeft, kShift), K(Key::kC, kCtrl)},
                 "12 |34^",
                 "34"},
        KeysCase{"Ctrl+Insert", {K(Key::kA, kCtrl), K(Key::kInsert, kCtrl)}, "^12 34|", "12 34"},
        KeysCase{"Ctrl+X", {K(Key::kLeft, kShift), K(Key::kX, kCtrl)}, "12 3|", "4"},
        KeysCase{"Shift+Delete",
                 {K(Key::kHome), K(Key::kRight, kShift), K(Key::kDelete, kShift)},
                 "|2 34",
                 "1"},
        KeysCase{
            "Cut with nothing selected", {K(Key::kX, kCtrl), K(Key::kDelete, kShift)}, "12 34|"},
        KeysCase{"Ctrl+V", {K(Key::kHome), K(Key::kV, kCtrl)}, "clip|12 34"},
        KeysCase{"Shift+Insert", {K(Key::kA, kCtrl), K(Key::kInsert, kShift)}, "clip|"}));

// Tab, Shift+Tab, Escape and Alt+F4 return false so that the window can act on them. A plain
// letter also returns false and changes nothing, since letters come as text input.
TEST_F(SpinEditTest, KeysThatBelongToTheWindowAreLeftToIt) {
  FocusField();
  EXPECT_FALSE(Key(Key::kTab));
  EXPECT_FALSE(Key(Key::kTab, kShift));
  EXPECT_FALSE(Key(Key::kEscape));
  EXPECT_FALSE(Key(Key::kF4, platform::kAlt));
  // Letters without Ctrl come as text input.
  EXPECT_FALSE(Key(Key::kA));
  EXPECT_EQ(spin.Text(), "0");
}

TEST_F(SpinEditTest, PastedTextIsNotFilteredButStaysOnOneLine) {
  FocusField();
  // Letters, space and '*' are kept because pasting skips the filter, but CR and LF are dropped,
  // which leaves "ab c*1".
  window.headless().SetClipboardText("ab c\r\n*1");
  Key(Key::kA, kCtrl);
  Key(Key::kV, kCtrl);
  EXPECT_EQ(spin.Text(), "ab c*1");
  EXPECT_EQ(window.headless().BeepCount(), 0);
}

// Arriving by Tab or by back-Tab selects everything, so typing replaces the whole text.
TEST_F(SpinEditTest, TabSelectsTheWholeTextOnArrival) {
  spin.SetText("123");
  window.form().SetFocusedControl(&spin, FocusReason::kTab);
  EXPECT_TRUE(WholeTextSelected());
  spin.TextInput("7");
  EXPECT_EQ(spin.Text(), "7");

  window.form().SetFocusedControl(&button, FocusReason::kTab);
  window.form().SetFocusedControl(&spin, FocusReason::kBackTab);
  EXPECT_TRUE(WholeTextSelected());
}

// What the window does around a press in the field (the focus, the mouse held for it)
// is tested with a form, in form_focus_test.cc.

TEST_F(SpinEditTest, AClickInTheTextPlacesTheCaretWithoutSelectingAll) {
  // The field has no focus before the press. The click must still place a caret at the edge after
  // "12", and not select everything as a Tab arrival does.
  spin.SetText("1234");
  const graphics::Font& font = window.form().Font();
  const int x = spin.TextRect().left + font.TextWidth("12");
  // The press gives the field the focus before it arrives.
  Down(x, 10);
  Up(x, 10);
  EXPECT_EQ(Marked(spin.Editor()), "12|34");
}

TEST_F(SpinEditTest, AClickPlacesTheCaretAtTheNearestCharacterEdge) {
  FocusField();
  spin.SetText("1234");
  const graphics::Font& font = window.form().Font();
  const int left = spin.TextRect().left;
  const int one = font.TextWidth("1");
  const int two = font.TextWidth("12");
  // Just left of the middle between the edges after "1" and after "12" is nearer the first.
  Down(left + (one + two) / 2 - 1, 10);
  Up(left + (one + two) / 2 - 1, 10);
  EXPECT_EQ(spin.Editor().Caret(), 1u);
  Down(left + (one + two + 1) / 2 + 1, 10);
  Up(left + (one + two + 1) / 2 + 1, 10);
  EXPECT_EQ(spin.Editor().Caret(), 2u);
  // Points on the border, left of the text area, map to caret 0.
  Down(1, 10);  // on the border, left of the text
  Up(1, 10);
  EXPECT_EQ(spin.Editor().Caret(), 0u);
}

TEST_F(SpinEditTest, DraggingSelectsAndShiftClickExtends) {
  FocusField();
  spin.SetText("1234");
  const graphics::Font& font = window.form().Font();
  const int left = spin.TextRect().left;
  // Dragging from the edge after "1" to the edge after "123" anchors at 1 with the caret at 3. The
  // Shift-click that follows moves only the caret, to 4.
  Down(left + font.TextWidth("1"), 10);
  Move(left + font.TextWidth("123"), 10);
  Up(left + font.TextWidth("123"), 10);
  EXPECT_EQ(Marked(spin.Editor()), "1^23|4");

  Down(left + font.TextWidth("1234"), 10, MouseButton::kLeft, 1, kShift);
  Up(left + font.TextWidth("1234"), 10);
  EXPECT_EQ(Marked(spin.Editor()), "1^234|");
}

// The single click comes first, so the double click counts as a second click at the edge after "12
// -". The word found is "-3.5": '-' and '.' belong to it, and the space ends it.
TEST_F(SpinEditTest, DoubleClickSelectsAWord) {
  FocusField();
  spin.SetText("12 -3.5");
  const int x = spin.TextRect().left + window.form().Font().TextWidth("12 -");
  Down(x, 10);
  Up(x, 10);
  Down(x, 10, MouseButton::kLeft, 2);
  Up(x, 10);
  EXPECT_EQ(Marked(spin.Editor()), "12 ^-3.5|");
}

// Leaving neither corrects nor reformats the text, whether by Tab or by mouse; "abc" stays, and
// Value reads MinValue 0.
TEST_F(SpinEditTest, LeavingKeepsWhateverTextThereIs) {
  FocusField();
  Paste("abc");
  window.form().SetFocusedControl(&button, FocusReason::kTab);
  EXPECT_EQ(spin.Text(), "abc");
  EXPECT_EQ(spin.Value(), 0);
  window.form().SetFocusedControl(&spin, FocusReason::kTab);
  window.form().SetFocusedControl(&button, FocusReason::kMouse);
  EXPECT_EQ(spin.Text(), "abc");
}

// The arrow buttons.
TEST_F(SpinEditTest, ArrowButtonsSitInsideTheRightEndUpAboveDown) {
  // Both arrows end at the same right edge, within the last 4 pixels of the field, with up above
  // down and the text area ending before them.
  const graphics::Rect up = spin.UpButtonRect();
  const graphics::Rect down = spin.DownButtonRect();
  EXPECT_EQ(up.right, down.right);
  EXPECT_LE(up.right, spin.Width());
  EXPECT_GT(up.right, spin.Width() - 4);
  EXPECT_LE(up.bottom, down.top);
  EXPECT_GE(up.top, 0);
  EXPECT_LE(down.bottom, spin.Height());
  EXPECT_LE(spin.TextRect().right, up.left);
}

// Focus arrives before the press is delivered, so the text is selected at once. The step comes
// only on release, changing 41 to 40.
TEST_F(SpinEditTest, AnArrowPressThatBringsTheFocusSelectsAll) {
  spin.SetText("41");
  // The window gives the focus, then delivers the press that brought it.
  Down(DownArrowX(), DownArrowY());
  EXPECT_TRUE(WholeTextSelected());
  Up(DownArrowX(), DownArrowY());
  EXPECT_EQ(spin.Text(), "40");
}

// In a field that already has the focus, the press keeps the caret at "123|4", and the release
// steps the text to 1235.
TEST_F(SpinEditTest, AnArrowClickInsideTheFocusedFieldKeepsItsSelectionUntilTheStep) {
  FocusField();
  spin.SetText("1234");
  Key(Key::kLeft);
  Down(UpArrowX(), UpArrowY());
  EXPECT_EQ(Marked(spin.Editor()), "123|4");
  Up(UpArrowX(), UpArrowY());
  EXPECT_EQ(spin.Text(), "1235");
}

// Timeline: press at 0 ms, steps at 400 and 500, then at 600, 700 and 800 giving 5. The release at
// 850 adds the sixth step, and afterwards no timer is left.
TEST_F(SpinEditTest, AHeldArrowStepsAfter400MsThenEvery100Ms) {
  Down(UpArrowX(), UpArrowY());
  window.Advance(399);
  EXPECT_EQ(spin.Text(), "0");
  window.Advance(1);
  EXPECT_EQ(spin.Text(), "1");
  window.Advance(99);
  EXPECT_EQ(spin.Text(), "1");
  window.Advance(1);
  EXPECT_EQ(spin.Text(), "2");
  window.Advance(300);
  EXPECT_EQ(spin.Text(), "5");
  window.Advance(50);
  Up(UpArrowX(), UpArrowY());
  EXPECT_EQ(spin.Text(), "6") << "the release over the arrow steps once more";
  window.Advance(1000);
  EXPECT_EQ(spin.Text(), "6");
  EXPECT_TRUE(window.NoTimers());
}

TEST_F(SpinEditTest, TheDownArrowStepsDown) {
  // Held for 500 ms: steps at 400 and 500 give -2, and the release over the arrow gives -3.
  Down(DownArrowX(), DownArrowY());
  window.Advance(500);
  Up(DownArrowX(), DownArrowY());
  EXPECT_EQ(spin.Text(), "-3");
}

TEST_F(SpinEditTest, DraggedOffAndReleasedElsewhereBeforeTheDelayGivesNoStep) {
  // The pointer is moved off and released at (-40, 5) before 400 ms, so neither a release step nor
  // a timed step ever comes.
  Down(UpArrowX(), UpArrowY());
  Move(-40, 5);
  Up(-40, 5);
  window.Advance(1000);
  EXPECT_EQ(spin.Text(), "0");
}

TEST_F(SpinEditTest, ADoubleClickOnAnArrowStepsTwice) {
  Down(UpArrowX(), UpArrowY());
  Up(UpArrowX(), UpArrowY());
  // The first click steps once on release, and the click counted as a double click steps again on
  // its own release, giving 2.
  Down(UpArrowX(), UpArrowY(), MouseButton::kLeft, 2);
  Up(UpArrowX(), UpArrowY());
  EXPECT_EQ(spin.Text(), "2");
}

TEST_F(SpinEditTest, AHeldArrowTheWindowCancelledStopsWithoutItsReleaseStep) {
  Down(UpArrowX(), UpArrowY());
  window.Advance(400);
  ASSERT_EQ(spin.Text(), "1");
  // After the window cancels the capture, the arrow is no longer drawn pressed and the timer is
  // gone, so the later release adds no step.
  window.form().CancelMouseCapture();
  EXPECT_FALSE(spin.ArrowShownPressed());
  window.Advance(1000);
  Up(UpArrowX(), UpArrowY());
  EXPECT_EQ(spin.Text(), "1");
  EXPECT_TRUE(window.NoTimers());
}

TEST_F(SpinEditTest, AFieldDestroyedWhileAnArrowIsHeldStopsItsTimer) {
  {
    // A second form with its own spin field, pressed through the headless event queue so that its
    // repeat timer starts.
    TCustomForm other_window(window.app());
    TControl* other = other_window.AddControl(std::make_unique<TSpinEdit>());
    other->SetBounds(graphics::Rect::FromSize(0, 0, 121, 22));
    other_window.Show();
    const graphics::Rect up = static_cast<TSpinEdit*>(other)->UpButtonRect();
    // The press goes to the other window by its id, 2 pixels inside the up arrow's corner; Process
    // delivers it.
    window.headless().PushMouseDown(other_window.Window()->Id(), up.left + 2, up.top + 2);
    window.Process();
    ASSERT_FALSE(window.NoTimers());
  }
  // Leaving the block destroyed the form and its field, and their timer must be gone with them;
  // the Advance after it then finds no timer that reaches the destroyed field.
  EXPECT_TRUE(window.NoTimers());
  window.Advance(1000);
}

// Horizontal scrolling keeps the caret in view.
TEST_F(SpinEditTest, LongTextScrollsToKeepTheCaretVisible) {
  FocusField();
  // Backspace clears the tab-selected "0". The 40 nines must overflow the text area, which is
  // checked through ScrollOffset > 0.
  Key(Key::kBackspace);
  const std::string digits(40, '9');
  spin.TextInput(digits);
  ASSERT_EQ(spin.Text(), digits);
  const graphics::Rect area = spin.TextRect();
  // The caret's position on screen is the text width minus the scroll offset. With the caret at
  // the end, it must sit on the last pixel column inside the area.
  const int caret_x = area.left + window.form().Font().TextWidth(digits) - spin.ScrollOffset();
  EXPECT_GT(spin.ScrollOffset(), 0);
  EXPECT_GE(caret_x, area.left);
  EXPECT_LT(caret_x, area.right);
  EXPECT_EQ(caret_x, area.right - 1) << "the end of the text is flush with the right edge";

  Key(Key::kHome);
  // Home brings the start back into view, so the offset becomes 0; replacing everything with "1"
  // also returns it to 0.
  EXPECT_EQ(spin.ScrollOffset(), 0);
  Key(Key::kEnd);
  Key(Key::kA, kCtrl);
  spin.TextInput("1");
  EXPECT_EQ(spin.ScrollOffset(), 0) << "short text again: nothing hidden";
}

TEST_F(SpinEditTest, ClickingInScrolledTextFindsTheRightCharacter) {
  FocusField();
  // End scrolls the text so that the tail of "2"s is visible. The click at the on-screen edge
  // between the "1"s and the "2"s must map back through the offset to caret 30.
  spin.SetText(std::string(30, '1') + std::string(10, '2'));
  Key(Key::kEnd);
  const int x = spin.TextRect().left + window.form().Font().TextWidth(std::string(30, '1')) -
                spin.ScrollOffset();
  Down(x, 10);
  Up(x, 10);
  EXPECT_EQ(spin.Editor().Caret(), 30u);
}

TEST_F(SpinEditTest, HeightFollowsTheFont) {
  // The default font gives 22, equal to kFieldBounds' height, so FontChanged keeps the bounds.
  // With the larger font, only the height changes, and it grows to at least the line height plus
  // 6.
  EXPECT_EQ(TSpinEdit::HeightForFont(window.form().Font()), 22);
  spin.FontChanged();
  EXPECT_EQ(spin.BoundsRect(), kFieldBounds);

  window.form().SetFontHeight(-14);
  spin.FontChanged();
  EXPECT_EQ(spin.Left(), kFieldBounds.left);
  EXPECT_EQ(spin.Top(), kFieldBounds.top);
  EXPECT_EQ(spin.Width(), kFieldBounds.Width());
  EXPECT_GT(spin.Height(), 22);
  EXPECT_GE(spin.Height(), window.form().Font().LineHeight() + 6);
}

// Painting: the window with the field, painted whole.
class SpinEditPaintTest : public SpinEditTest {
 protected:
  // The canvas covers the whole window, so field-relative rectangles have to be shifted by the
  // field's position before pixels are read.
  graphics::Canvas Paint() { return window.Paint(); }
  // Rows of black pixels in `r` (control-relative): how many per row, top to bottom,
  // rows without any left out.
  std::vector<int> BlackRuns(const graphics::Canvas& canvas, const graphics::Rect& r) {
    std::vector<int> runs;
    // Shifts the field-relative rectangle by the field's Left and Top into canvas coordinates.
    const graphics::Rect w = r.Offset(spin.Left(), spin.Top());
    for (int y = w.top; y < w.bottom; ++y) {
      int count = 0;
      // Counts only pure black pixels per row and skips rows without any, so an upward triangle
      // might give {1, 3, 5}.
      for (int x = w.left; x < w.right; ++x) count += canvas.Pixel(x, y) == graphics::Rgb(0, 0, 0);
      if (count > 0) runs.push_back(count);
    }
    return runs;
  }
};

TEST_F(SpinEditPaintTest, ArrowsAreBlackTrianglesPointingUpAndDown) {
  const graphics::Canvas canvas = Paint();
  // The up arrow's first black row must be a single pixel and its last row wider; the down arrow
  // is the mirror image.
  const std::vector<int> up = BlackRuns(canvas, spin.UpButtonRect());
  const std::vector<int> down = BlackRuns(canvas, spin.DownButtonRect());
  ASSERT_GE(up.size(), 3u);
  ASSERT_GE(down.size(), 3u);
  EXPECT_EQ(up.front(), 1) << "a single-pixel tip on top";
  EXPECT_GT(up.back(), up.front());
  EXPECT_EQ(down.back(), 1) << "a single-pixel tip at the bottom";
  EXPECT_GT(down.front(), down.back());
}

TEST_F(SpinEditPaintTest, AHeldArrowShowsPressedOnlyWhileThePointerIsOnIt) {
  // The sample point is 2 pixels inside the up arrow's corner. It must change while the press is
  // on the arrow, and look normal again once the held pointer moves to (-50, 5).
  const graphics::Rect up = spin.UpButtonRect().Offset(spin.Left(), spin.Top());
  const int x = up.left + 2, y = up.top + 2;
  const graphics::Color normal = Paint().Pixel(x, y);
  Down(UpArrowX(), UpArrowY());
  const graphics::Color pressed = Paint().Pixel(x, y);
  Move(-50, 5);
  const graphics::Color off = Paint().Pixel(x, y);
  Up(-50, 5);
  EXPECT_NE(pressed, normal);
  EXPECT_EQ(off, normal);
}

TEST_F(SpinEditPaintTest, TheCaretShowsOnlyWhileFocused) {
  spin.SetText("1");
  const graphics::Rect area = spin.TextRect().Offset(spin.Left(), spin.Top());
  // The column at the edge after "1", at mid-height, is not black while unfocused and turns black
  // once the field gets the focus by mouse.
  const int caret_x = area.left + window.form().Font().TextWidth("1");
  const int mid_y = (area.top + area.bottom) / 2;
  EXPECT_NE(Paint().Pixel(caret_x, mid_y), graphics::Rgb(0, 0, 0));
  window.form().SetFocusedControl(&spin, FocusReason::kMouse);
  EXPECT_EQ(Paint().Pixel(caret_x, mid_y), graphics::Rgb(0, 0, 0));
}

TEST_F(SpinEditPaintTest, TheSelectionIsHighlightedWhileFocused) {
  spin.SetText("88");
  // The Tab arrival selects "88". The three pixels around the edge between the digits are sampled,
  // so at least one of them shows the highlight whichever way the glyphs fall.
  FocusField();
  const graphics::Rect area = spin.TextRect().Offset(spin.Left(), spin.Top());
  const int mid_y = (area.top + area.bottom) / 2;
  // Between the two digits lies selection background.
  const int x = area.left + window.form().Font().TextWidth("8");
  const graphics::Canvas focused = Paint();
  int highlighted = 0;
  for (int dx = -1; dx <= 1; ++dx) highlighted += focused.Pixel(x + dx, mid_y) == kThemeHighlight;
  EXPECT_GT(highlighted, 0);
  // Once the focus moves to the button, none of those pixels may keep the highlight colour.
  window.form().SetFocusedControl(&button, FocusReason::kTab);
  const graphics::Canvas unfocused = Paint();
  for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(unfocused.Pixel(x + dx, mid_y), kThemeHighlight);
}

}  // namespace
}  // namespace ui
