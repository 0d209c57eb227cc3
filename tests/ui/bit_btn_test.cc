#include "ui/bit_btn.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "ui/fake_host.h"
#include "ui/spin_edit.h"

namespace ui {
namespace {

using platform::Key;
using platform::MouseButton;
using testing_support::FakeHost;

constexpr graphics::Rect kButtonBounds = graphics::Rect::FromSize(288, 520, 161, 57);
constexpr graphics::Rect kFieldBounds = graphics::Rect::FromSize(528, 520, 121, 22);

// A button and a number field in one window, the button's presses counted.
struct Window {
  Window() {
    host.Add(button, kButtonBounds);
    host.Add(field, kFieldBounds);
    button.SetCaption("BitBtn1");
    button.SetOnClick([this](TObject* sender) {
      ++presses;
      senders.push_back(sender);
    });
  }
  FakeHost host;
  TBitBtn button;
  TSpinEdit field;
  int presses = 0;
  std::vector<TObject*> senders;
};

// Control-relative points on and off the button.
constexpr int kInX = 80, kInY = 28;
constexpr int kOutX = 200, kOutY = 28;

using Step = std::function<void(Window&)>;

Step MouseDown(int x, int y, MouseButton button = MouseButton::kLeft, int clicks = 1) {
  return [=](Window& w) { w.button.MouseDown({button, x, y, clicks, 0}); };
}
Step MouseUp(int x, int y, MouseButton button = MouseButton::kLeft) {
  return [=](Window& w) { w.button.MouseUp({button, x, y, 1, 0}); };
}
Step MouseMove(int x, int y) {
  return [=](Window& w) { w.button.MouseMove({MouseButton::kLeft, x, y, 1, 0}); };
}
Step KeyDown(Key key, std::uint8_t modifiers = 0, bool repeat = false) {
  return [=](Window& w) { w.button.KeyDown({key, modifiers, repeat}); };
}
Step KeyUp(Key key, std::uint8_t modifiers = 0) {
  return [=](Window& w) { w.button.KeyUp({key, modifiers, false}); };
}
Step FocusButton() {
  return [](Window& w) { w.host.SetFocusedControl(&w.button, FocusReason::kTab); };
}
Step FocusField() {
  return [](Window& w) { w.host.SetFocusedControl(&w.field, FocusReason::kTab); };
}

struct PressCase {
  std::string name;
  std::vector<Step> steps;
  int presses;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressRuleTest : public testing::TestWithParam<PressCase> {};

TEST_P(PressRuleTest, PressesExactlyAsOftenAsTheRulesSay) {
  Window w;
  for (const Step& step : GetParam().steps) step(w);
  EXPECT_EQ(w.presses, GetParam().presses);
  for (TObject* sender : w.senders) EXPECT_EQ(sender, &w.button);
}

constexpr std::uint8_t kShift = platform::kShift;
constexpr std::uint8_t kCtrl = platform::kCtrl;
constexpr std::uint8_t kAlt = platform::kAlt;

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
  w.host.SetFocusedControl(&w.field, FocusReason::kTab);
  // The field uses the key itself, so the form has nothing left to pass on.
  EXPECT_TRUE(w.field.KeyDown({Key::kReturn, 0, false}));
  EXPECT_EQ(w.presses, 0);
}

// What the window does around a press (the focus, the mouse held for the button) is
// tested with a form, in form_focus_test.cc.

TEST(BitBtnTest, APressTheWindowCancelledDoesNothingOnALaterRelease) {
  Window w;
  w.button.MouseDown({MouseButton::kLeft, kInX, kInY, 1, 0});
  w.button.CaptureLost();
  EXPECT_FALSE(w.button.Down());
  w.button.MouseUp({MouseButton::kLeft, kInX, kInY, 1, 0});
  EXPECT_EQ(w.presses, 0);
}

TEST(BitBtnTest, AFailingHandlerLeavesTheButtonReleased) {
  Window w;
  w.button.SetOnClick([](TObject*) { throw std::runtime_error("cannot open"); });
  w.host.SetFocusedControl(&w.button, FocusReason::kMouse);
  w.button.MouseDown({MouseButton::kLeft, kInX, kInY, 1, 0, true});
  EXPECT_THROW(w.button.MouseUp({MouseButton::kLeft, kInX, kInY, 1, 0}), std::runtime_error);
  EXPECT_FALSE(w.button.Down());

  w.button.KeyDown({Key::kSpace, 0, false});
  EXPECT_THROW(w.button.KeyUp({Key::kSpace, 0, false}), std::runtime_error);
  EXPECT_FALSE(w.button.Down());
}

// Painting: the button alone on a canvas of the window's size.
class BitBtnPaintTest : public testing::Test {
 protected:
  BitBtnPaintTest() { host.Add(button, kButtonBounds); }

  graphics::Canvas Paint() {
    graphics::Canvas canvas(728, 592, graphics::Rgb(240, 240, 240));
    canvas.SetClip(kButtonBounds);
    button.Paint(canvas);
    return canvas;
  }

  FakeHost host;
  TBitBtn button;
};

TEST_F(BitBtnPaintTest, CaptionIsCentredBothWays) {
  button.SetCaption("BitBtn1");
  const graphics::Canvas canvas = Paint();
  // The caption is the only dark ink on the face.
  int left = 10000, right = -1, top = 10000, bottom = -1;
  for (int y = kButtonBounds.top + 4; y < kButtonBounds.bottom - 4; ++y) {
    for (int x = kButtonBounds.left + 4; x < kButtonBounds.right - 4; ++x) {
      if (graphics::GreenOf(canvas.Pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, left) << "no caption drawn";
  const int centre_x2 = kButtonBounds.left + kButtonBounds.right - 1;
  const int centre_y2 = kButtonBounds.top + kButtonBounds.bottom - 1;
  EXPECT_NEAR(left + right, centre_x2, 3);
  // Ink sits between the ascent and the baseline for this caption (no descenders), so
  // its middle lies a little above the line's middle.
  EXPECT_NEAR(top + bottom, centre_y2, 5);
  EXPECT_GT(right - left, 30);
}

TEST_F(BitBtnPaintTest, HotPressedAndFocusedFacesDiffer) {
  const int x = kButtonBounds.left + 10;
  const int y = kButtonBounds.top + kButtonBounds.Height() / 2;
  const graphics::Color normal = Paint().Pixel(x, y);

  button.MouseEnter();
  const graphics::Color hot = Paint().Pixel(x, y);
  button.MouseDown({MouseButton::kLeft, 10, 10, 1, 0});
  const graphics::Color pressed = Paint().Pixel(x, y);
  button.MouseMove({MouseButton::kLeft, -20, 10, 1, 0});
  const graphics::Color dragged_off = Paint().Pixel(x, y);
  button.MouseUp({MouseButton::kLeft, -20, 10, 1, 0});
  button.MouseLeave();

  EXPECT_NE(normal, hot);
  EXPECT_NE(normal, pressed);
  EXPECT_NE(hot, pressed);
  EXPECT_EQ(dragged_off, normal);
}

TEST_F(BitBtnPaintTest, FocusShowsADottedRectangleInside) {
  host.SetFocusedControl(nullptr, FocusReason::kOther);
  const graphics::Canvas unfocused = Paint();
  host.SetFocusedControl(&button, FocusReason::kTab);
  const graphics::Canvas focused = Paint();
  // Along the cue's top edge every other pixel changes.
  const int y = kButtonBounds.top + 3;
  int changed = 0;
  for (int x = kButtonBounds.left + 10; x < kButtonBounds.left + 30; ++x) {
    if (focused.Pixel(x, y) != unfocused.Pixel(x, y)) ++changed;
  }
  EXPECT_EQ(changed, 10);
}

}  // namespace
}  // namespace ui
