/*
 * Checks when a TBitBtn calls its click handler and how it paints. The Window fixture puts the
 * button and a TSpinEdit in one ControlWindow, and its handler counts each call and records the
 * sender. Each parameterised case is a list of Step closures, run in order on a fresh Window.
 * Mouse steps hit button-relative points, and key steps are queued on the headless platform and
 * then processed. The test compares the final count with the case's expected number. Separate
 * tests cover a field that keeps Enter, a press cancelled by the window, a throwing handler, and
 * painting checked pixel by pixel.
 */
#include "ui/bit_btn.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control_window.h"
#include "graphics/canvas.h"
#include "ui/spin_edit.h"

namespace ui {
namespace {

using platform::Event;
using platform::Key;
using platform::MouseButton;
using testing_support::ControlWindow;

// The mouse cases below rely on this 161 by 57 size: control-relative x runs 0 to 160 and y runs 0
// to 56, so (160, 56) is the last pixel inside, and x 161 or y -1 is just outside.
constexpr graphics::Rect kButtonBounds = graphics::Rect::FromSize(288, 520, 161, 57);
constexpr graphics::Rect kFieldBounds = graphics::Rect::FromSize(528, 520, 121, 22);

// A button and a number field in one window, the button's presses counted; the button
// has the focus.
struct Window {
  // The handler is set before the window is shown. The test later checks that every recorded
  // sender is the button itself.
  Window() {
    button.SetCaption("BitBtn1");
    button.SetOnClick([this](TObject* sender) {
      ++presses;
      senders.push_back(sender);
    });
    window.Show();
  }
  ControlWindow window;
  // Members start in declaration order, so window must be declared before these references, which
  // it hands out from Add.
  TBitBtn& button = window.Add<TBitBtn>(kButtonBounds);
  TSpinEdit& field = window.Add<TSpinEdit>(kFieldBounds);
  int presses = 0;
  std::vector<TObject*> senders;
};

// Control-relative points on and off the button.
constexpr int kInX = 80, kInY = 28;
// x 200 lies past the 161-pixel width at mid-height, so it is off the button.
constexpr int kOutX = 200, kOutY = 28;

using Step = std::function<void(Window&)>;

// Mouse events at points relative to the button, and keys, through the window.
Step MouseDown(int x, int y, MouseButton button = MouseButton::kLeft, int clicks = 1) {
  // Each helper copies its arguments into a closure that takes the Window later, so a case list
  // can be built before any window exists.
  return [=](Window& w) { w.window.Down(w.button, x, y, button, clicks); };
}
Step MouseUp(int x, int y, MouseButton button = MouseButton::kLeft) {
  return [=](Window& w) { w.window.Up(w.button, x, y, button); };
}
Step MouseMove(int x, int y) {
  return [=](Window& w) { w.window.Move(w.button, x, y); };
}
Step KeyDown(Key key, std::uint8_t modifiers = 0, bool repeat = false) {
  return [=](Window& w) {
    // Keys go through the platform queue rather than straight to a control, so they reach
    // whichever control the form has focused.
    w.window.headless().PushKeyDown(key, modifiers, repeat);
    w.window.Process();
  };
}
Step KeyUp(Key key, std::uint8_t modifiers = 0) {
  return [=](Window& w) {
    w.window.headless().PushKeyUp(key, modifiers);
    w.window.Process();
  };
}
Step FocusButton() {
  return [](Window& w) { w.window.form().SetFocusedControl(&w.button, FocusReason::kTab); };
}
Step FocusField() {
  return [](Window& w) { w.window.form().SetFocusedControl(&w.field, FocusReason::kTab); };
}

struct PressCase {
  std::string name;
  std::vector<Step> steps;
  int presses;
};

// Lets gtest label each parameterised case by its name instead of dumping its bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressRuleTest : public testing::TestWithParam<PressCase> {};

TEST_P(PressRuleTest, PressesExactlyAsOftenAsTheRulesSay) {
  Window w;
  for (const Step& step : GetParam().steps) step(w);
  EXPECT_EQ(w.presses, GetParam().presses);
  // Runs only over calls that happened, so a case expecting zero presses checks nothing here.
  for (TObject* sender : w.senders) EXPECT_EQ(sender, &w.button);
}

constexpr std::uint8_t kShift = platform::kShift;
constexpr std::uint8_t kCtrl = platform::kCtrl;
constexpr std::uint8_t kAlt = platform::kAlt;

// A second mouse-down with clicks set to 2 still counts as its own press, so a double click gives
// 2. Only the left button presses. A left press survives other buttons' events and ends on the
// left release over the button.
INSTANTIATE_TEST_SUITE_P(
    Mouse, PressRuleTest,
    testing::Values(
        PressCase{"click", {MouseDown(kInX, kInY), MouseUp(kInX, kInY)}, 1},
        PressCase{"click at the corners", {MouseDown(0, 0), MouseUp(160, 56)}, 1},
        PressCase{"dragged out and back in",
                  {MouseDown(kInX, kInY), MouseMove(kOutX, kOutY), MouseMove(kInX, kInY),
                   MouseUp(kInX, kInY)},
                  1},
        PressCase{"dragged out and released outside",
                  {MouseDown(kInX, kInY), MouseMove(kOutX, kOutY), MouseUp(kOutX, kOutY)},
                  0},
        PressCase{
            "released just past the right edge", {MouseDown(kInX, kInY), MouseUp(161, kInY)}, 0},
        PressCase{"released just above", {MouseDown(kInX, kInY), MouseUp(kInX, -1)}, 0},
        PressCase{"double click",
                  {MouseDown(kInX, kInY), MouseUp(kInX, kInY),
                   MouseDown(kInX, kInY, MouseButton::kLeft, 2), MouseUp(kInX, kInY)},
                  2},
        PressCase{
            "right click",
            {MouseDown(kInX, kInY, MouseButton::kRight), MouseUp(kInX, kInY, MouseButton::kRight)},
            0},
        PressCase{"middle click",
                  {MouseDown(kInX, kInY, MouseButton::kMiddle),
                   MouseUp(kInX, kInY, MouseButton::kMiddle)},
                  0},
        PressCase{"right release doesn't end a left press",
                  {MouseDown(kInX, kInY), MouseUp(kInX, kInY, MouseButton::kRight)},
                  0},
        PressCase{"left press survives a right click in between",
                  {MouseDown(kInX, kInY), MouseDown(kInX, kInY, MouseButton::kRight),
                   MouseUp(kInX, kInY, MouseButton::kRight), MouseUp(kInX, kInY)},
                  1},
        PressCase{"release without a press on the button", {MouseUp(kInX, kInY)}, 0},
        PressCase{"a second release adds nothing",
                  {MouseDown(kInX, kInY), MouseUp(kInX, kInY), MouseUp(kInX, kInY)},
                  1}));

// Space presses on its release, and only after a key-down that arrived while the button kept the
// focus. Enter presses on every unmodified key-down, including repeats: one down and two repeats
// give 3. A modifier blocks the press.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, PressRuleTest,
    testing::Values(
        PressCase{"Space goes down only", {FocusButton(), KeyDown(Key::kSpace)}, 0},
        PressCase{"Space released", {FocusButton(), KeyDown(Key::kSpace), KeyUp(Key::kSpace)}, 1},
        PressCase{"Space held with repeats",
                  {FocusButton(), KeyDown(Key::kSpace), KeyDown(Key::kSpace, 0, true),
                   KeyDown(Key::kSpace, 0, true), KeyUp(Key::kSpace)},
                  1},
        PressCase{
            "Space released without its key-down here", {FocusButton(), KeyUp(Key::kSpace)}, 0},
        PressCase{
            "Space released after the focus moved",
            {FocusButton(), KeyDown(Key::kSpace), FocusField(), FocusButton(), KeyUp(Key::kSpace)},
            0},
        PressCase{
            "Alt+Space", {FocusButton(), KeyDown(Key::kSpace, kAlt), KeyUp(Key::kSpace, kAlt)}, 0},
        PressCase{"Enter", {FocusButton(), KeyDown(Key::kReturn)}, 1},
        PressCase{"Enter released adds nothing",
                  {FocusButton(), KeyDown(Key::kReturn), KeyUp(Key::kReturn)},
                  1},
        PressCase{"Enter held with two repeats",
                  {FocusButton(), KeyDown(Key::kReturn), KeyDown(Key::kReturn, 0, true),
                   KeyDown(Key::kReturn, 0, true), KeyUp(Key::kReturn)},
                  3},
        PressCase{"Shift+Enter", {FocusButton(), KeyDown(Key::kReturn, kShift)}, 0},
        PressCase{"Ctrl+Enter", {FocusButton(), KeyDown(Key::kReturn, kCtrl)}, 0},
        PressCase{"Alt+Enter", {FocusButton(), KeyDown(Key::kReturn, kAlt)}, 0},
        PressCase{"Escape", {FocusButton(), KeyDown(Key::kEscape), KeyUp(Key::kEscape)}, 0},
        PressCase{"Enter while the field has the focus", {FocusField(), KeyDown(Key::kReturn)}, 0},
        PressCase{"Space while the field has the focus",
                  {FocusField(), KeyDown(Key::kSpace), KeyUp(Key::kSpace)},
                  0}));

TEST(BitBtnTest, EnterInTheFieldIsConsumedThereAndNeverReachesTheButton) {
  Window w;
  w.window.form().SetFocusedControl(&w.field, FocusReason::kTab);
  // The field uses the key itself, so the form has nothing left to pass on.
  EXPECT_TRUE(w.field.KeyDown({Key::kReturn, 0, false}));
  EXPECT_EQ(w.presses, 0);
}

// What the window does around a press (the focus, the mouse held for the button) is
// tested with a form, in form_focus_test.cc.

TEST(BitBtnTest, APressTheWindowCancelledDoesNothingOnALaterRelease) {
  Window w;
  w.window.Down(w.button, kInX, kInY);
  // Drops the press while the mouse is still down, so the later release finds no press to finish.
  w.window.form().CancelMouseCapture();
  EXPECT_FALSE(w.button.Down());
  w.window.Up(w.button, kInX, kInY);
  EXPECT_EQ(w.presses, 0);
}

TEST(BitBtnTest, AFailingHandlerLeavesTheButtonReleased) {
  Window w;
  // Throwing replaces the counting handler, so presses stays 0 here, and the checks are only on
  // Down().
  w.button.SetOnClick([](TObject*) { throw std::runtime_error("cannot open"); });
  // Straight to the form, so that the failure reaches the test rather than the report.
  const auto send = [&w](Event::Type type, int x, int y, Key key) {
    Event event;
    event.type = type;
    event.window = w.window.Id();
    // Events carry window coordinates, so the button's offset turns the button-relative points
    // into window coordinates.
    event.x = w.button.Left() + x;
    event.y = w.button.Top() + y;
    event.key = key;
    w.window.form().HandleEvent(event);
  };
  send(Event::Type::kMouseDown, kInX, kInY, Key::kUnknown);
  // Even when the handler throws out of the release, the button must come back up. A later press
  // would otherwise start from a stuck state.
  EXPECT_THROW(send(Event::Type::kMouseUp, kInX, kInY, Key::kUnknown), std::runtime_error);
  EXPECT_FALSE(w.button.Down());

  // The key coordinates are unused; Space goes to the button, which holds the focus from the
  // fixture.
  send(Event::Type::kKeyDown, 0, 0, Key::kSpace);
  EXPECT_THROW(send(Event::Type::kKeyUp, 0, 0, Key::kSpace), std::runtime_error);
  EXPECT_FALSE(w.button.Down());
}

// Painting: the button alone in a window, painted whole.
class BitBtnPaintTest : public testing::Test {
 protected:
  BitBtnPaintTest() { window.Show(); }

  graphics::Canvas Paint() { return window.Paint(); }

  ControlWindow window;
  TBitBtn& button = window.Add<TBitBtn>(kButtonBounds);
};

TEST_F(BitBtnPaintTest, CaptionIsCentredBothWays) {
  button.SetCaption("BitBtn1");
  const graphics::Canvas canvas = Paint();
  // The caption is the only dark ink on the face.
  int left = 10000, right = -1, top = 10000, bottom = -1;
  // The scan stays 4 pixels inside each edge so that the border and focus cue are not taken for
  // caption ink.
  for (int y = kButtonBounds.top + 4; y < kButtonBounds.bottom - 4; ++y) {
    for (int x = kButtonBounds.left + 4; x < kButtonBounds.right - 4; ++x) {
      // A green channel under 128 counts as dark ink.
      if (graphics::GreenOf(canvas.Pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, left) << "no caption drawn";
  // Doubled centres avoid halves. For example, 288 + 449 - 1 = 736, so ink from x 340 to 396 sums
  // to exactly 736.
  const int centre_x2 = kButtonBounds.left + kButtonBounds.right - 1;
  const int centre_y2 = kButtonBounds.top + kButtonBounds.bottom - 1;
  EXPECT_NEAR(left + right, centre_x2, 3);
  // Ink sits between the ascent and the baseline for this caption (no descenders), so
  // its middle lies a little above the line's middle.
  EXPECT_NEAR(top + bottom, centre_y2, 5);
  // Requires a real run of text, so a few stray dark pixels near the middle cannot pass for a
  // centred caption.
  EXPECT_GT(right - left, 30);
}

TEST_F(BitBtnPaintTest, HotPressedAndFocusedFacesDiffer) {
  const int x = kButtonBounds.left + 10;
  // The probe pixel is at x 298, y 548, on the face and well left of the caption.
  const int y = kButtonBounds.top + kButtonBounds.Height() / 2;
  const graphics::Color normal = Paint().Pixel(x, y);

  window.Move(button, 10, 10);
  const graphics::Color hot = Paint().Pixel(x, y);
  window.Down(button, 10, 10);
  const graphics::Color pressed = Paint().Pixel(x, y);
  // Dragging off while held must show the normal face, not the pressed or hot one.
  window.Move(button, -20, 10);
  const graphics::Color dragged_off = Paint().Pixel(x, y);
  // Releasing off the button gives no click, and Leave clears the hover.
  window.Up(button, -20, 10);
  window.Leave();

  EXPECT_NE(normal, hot);
  EXPECT_NE(normal, pressed);
  EXPECT_NE(hot, pressed);
  EXPECT_EQ(dragged_off, normal);
}

TEST_F(BitBtnPaintTest, FocusShowsADottedRectangleInside) {
  // Clears the focus explicitly, since the button may hold it after being added.
  window.form().SetFocusedControl(nullptr, FocusReason::kOther);
  const graphics::Canvas unfocused = Paint();
  window.form().SetFocusedControl(&button, FocusReason::kTab);
  const graphics::Canvas focused = Paint();
  // Along the cue's top edge every other pixel changes.
  const int y = kButtonBounds.top + 3;
  int changed = 0;
  for (int x = kButtonBounds.left + 10; x < kButtonBounds.left + 30; ++x) {
    if (focused.Pixel(x, y) != unfocused.Pixel(x, y)) ++changed;
  }
  // The 20 pixels from left + 10 to left + 29 make a dotted line of alternating pixels, so exactly
  // half of them (10) change.
  EXPECT_EQ(changed, 10);
}

}  // namespace
}  // namespace ui
