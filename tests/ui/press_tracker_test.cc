/*
 * Checks PressTracker, which turns mouse events and Space calls on a control into a face state and
 * press callbacks. Pad is a control that forwards its mouse buttons, hover changes and capture
 * loss to the tracker and counts presses. PadWindow places a Pad in a shown ControlWindow. Each
 * table case is a list of Steps applied in order to a fresh window, either real mouse events sent
 * through the window or direct calls on the tracker, and ends by comparing Face() and the press
 * count. A separate test drives auto-repeat with the window's simulated clock.
 */
#include "ui/press_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control_window.h"

namespace ui {
namespace {

using platform::MouseButton;
using testing_support::ControlWindow;

// A control that is nothing but one tracked button, counting its presses; it passes on
// its mouse buttons and hover changes as the controls built on the tracker do.
class Pad : public TControl {
 public:
  // The tracker gets the control it serves and a callback run for each press. presses is declared
  // above the tracker, so it is already 0 when the tracker is built.
  Pad() : press(*this, [this] { ++presses; }) {}
  void Paint(graphics::Canvas&) override {}
  void MouseDown(const MouseEvent& event) override { press.MouseDown(event.button); }
  void MouseUp(const MouseEvent& event) override { press.MouseUp(event.button); }
  void MouseEnter() override { press.HoverChanged(); }
  void MouseLeave() override { press.HoverChanged(); }
  // Losing the mouse capture drops any held press; the "abandoned" cases below rely on this.
  void CaptureLost() override { press.Abandon(); }

  int presses = 0;
  PressTracker press;
};

constexpr graphics::Rect kPadBounds = graphics::Rect::FromSize(100, 100, 20, 20);
// Points relative to the pad: on it, and off it over nothing else of the window.
constexpr int kOn = 5;
// These are offsets from the pad's corner: 5 is inside its 20-pixel square, and 60 is past it, at
// window point 160.
constexpr int kOff = 60;

// The window with the pad in it, shown.
struct PadWindow {
  PadWindow() { window.Show(); }
  ControlWindow window;
  // The pad is declared after window, so the window exists when the pad is added to it. The
  // constructor then shows the window so mouse events reach the pad.
  Pad& pad = window.Add<Pad>(kPadBounds);
};

// One step of a case: real mouse events through the window, or a call on the tracker.
using Step = std::function<void(PadWindow&)>;

// The same value serves as both coordinates, so a step lands at pad point (5,5) or (60,60).
int At(bool over) { return over ? kOn : kOff; }
Step Down(bool over, MouseButton button = MouseButton::kLeft) {
  return [=](PadWindow& w) { w.window.Down(w.pad, At(over), At(over), button); };
}
Step Up(bool over, MouseButton button = MouseButton::kLeft) {
  return [=](PadWindow& w) { w.window.Up(w.pad, At(over), At(over), button); };
}
Step Move(bool over) {
  return [=](PadWindow& w) { w.window.Move(w.pad, At(over), At(over)); };
}
const Step kEnter = Move(true);
const Step kLeave = [](PadWindow& w) { w.window.Leave(); };
// The window takes the mouse away, as when it reports a failure.
const Step kAbandon = [](PadWindow& w) { w.window.form().CancelMouseCapture(); };
// Space steps call the tracker directly instead of sending key events.
const Step kSpaceDown = [](PadWindow& w) { w.pad.press.SpaceDown(); };
const Step kSpaceUp = [](PadWindow& w) { w.pad.press.SpaceUp(); };
const Step kForgetSpace = [](PadWindow& w) { w.pad.press.ForgetSpace(); };

struct TrackCase {
  std::string name;
  std::vector<Step> steps;
  FaceState face;
  int presses;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class PressTrackerTest : public testing::TestWithParam<TrackCase> {};

// Each case starts from a fresh shown window, applies its steps in order, then checks the final
// face and the press count.
TEST_P(PressTrackerTest, ShowsTheFaceAndPressesAsTheEventsSay) {
  PadWindow w;
  for (const Step& step : GetParam().steps) step(w);
  EXPECT_EQ(w.pad.press.Face(), GetParam().face);
  EXPECT_EQ(w.pad.presses, GetParam().presses);
}

// Only a left-button release over the pad, after a left press on it, counts, wherever the pointer
// went in between. A held press shows kPressed only while over the pad, and leaving the window
// keeps it pressed. The right button only hovers. Space presses on release, once, unless it was
// forgotten first.
INSTANTIATE_TEST_SUITE_P(
    Table, PressTrackerTest,
    testing::Values(
        TrackCase{"untouched", {}, FaceState::kNormal, 0},
        TrackCase{"pointer over it", {kEnter}, FaceState::kHot, 0},
        TrackCase{"pointer gone again", {kEnter, kLeave}, FaceState::kNormal, 0},
        TrackCase{"pointer moved off it", {kEnter, Move(false)}, FaceState::kNormal, 0},
        TrackCase{"held", {kEnter, Down(true)}, FaceState::kPressed, 0},
        TrackCase{"held, pointer dragged off", {Down(true), Move(false)}, FaceState::kNormal, 0},
        TrackCase{"held, dragged off and back",
                  {Down(true), Move(false), Move(true)},
                  FaceState::kPressed,
                  0},
        TrackCase{
            "held, the pointer leaving the window", {Down(true), kLeave}, FaceState::kPressed, 0},
        TrackCase{"clicked", {Down(true), Up(true)}, FaceState::kHot, 1},
        TrackCase{"dragged off and back",
                  {Down(true), Move(false), Move(true), Up(true)},
                  FaceState::kHot,
                  1},
        TrackCase{"released off it", {Down(true), Move(false), Up(false)}, FaceState::kNormal, 0},
        TrackCase{
            "released off it without a move first", {Down(true), Up(false)}, FaceState::kNormal, 0},
        TrackCase{"dragged off, released over it without a move first",
                  {Down(true), Move(false), Up(true)},
                  FaceState::kHot,
                  1},
        // A press off the button goes elsewhere, so the button never holds the mouse.
        TrackCase{"pressed off it, released over it",
                  {Down(false), Move(true), Up(true)},
                  FaceState::kHot,
                  0},
        TrackCase{"right button",
                  {Down(true, MouseButton::kRight), Up(true, MouseButton::kRight)},
                  FaceState::kHot,
                  0},
        TrackCase{"right button held", {Down(true, MouseButton::kRight)}, FaceState::kHot, 0},
        TrackCase{"abandoned", {Down(true), kAbandon}, FaceState::kNormal, 0},
        TrackCase{"abandoned, then released over it",
                  {Down(true), kAbandon, Up(true)},
                  FaceState::kHot,
                  0},
        TrackCase{"Space held", {kSpaceDown}, FaceState::kPressed, 0},
        TrackCase{"Space released", {kSpaceDown, kSpaceUp}, FaceState::kNormal, 1},
        TrackCase{"Space released twice", {kSpaceDown, kSpaceUp, kSpaceUp}, FaceState::kNormal, 1},
        TrackCase{"Space forgotten", {kSpaceDown, kForgetSpace, kSpaceUp}, FaceState::kNormal, 0}));

TEST(PressTrackerRepeatTest, AHeldButtonPressesAfterTheDelayThenAtEachIntervalWhileOverIt) {
  PadWindow w;
  Pad& pad = w.pad;
  // This gives 400 before the first repeat, then 100 between repeats, in the units Advance counts.
  pad.press.SetAutoRepeat(400, 100);
  w.window.Down(pad, kOn, kOn);
  w.window.Advance(399);
  EXPECT_EQ(pad.presses, 0);
  // Trace: 399 gives nothing, the 400th unit gives press 1, and 100 more give press 2.
  w.window.Advance(1);
  EXPECT_EQ(pad.presses, 1);
  w.window.Advance(100);
  EXPECT_EQ(pad.presses, 2);
  w.window.Move(pad, kOff, kOff);
  // 300 units off the pad give nothing. Back over it, the next 100 give press 3.
  w.window.Advance(300);
  EXPECT_EQ(pad.presses, 2) << "off the button the presses pause";
  w.window.Move(pad, kOn, kOn);
  w.window.Advance(100);
  EXPECT_EQ(pad.presses, 3);
  w.window.Up(pad, kOn, kOn);
  EXPECT_EQ(pad.presses, 4) << "the release over it presses once more";
  // After the release, no repeat timer is left running.
  EXPECT_TRUE(w.window.NoTimers());

  w.window.Down(pad, kOn, kOn);
  // Losing the capture while held stops the timer and adds no press.
  w.window.form().CancelMouseCapture();
  EXPECT_TRUE(w.window.NoTimers());
  EXPECT_EQ(pad.presses, 4);
}

}  // namespace
}  // namespace ui
