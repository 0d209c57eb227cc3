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

// A control that is nothing but one tracked button, counting its presses.
class Pad : public TControl {
 public:
  Pad() : press(*this, [this] { ++presses; }) {}
  void Paint(graphics::Canvas&) override {}

  int presses = 0;
  PressTracker press;
};

using Step = std::function<void(PressTracker&)>;

Step Down(bool over, MouseButton button = MouseButton::kLeft) {
  return [=](PressTracker& t) { t.MouseDown(button, over); };
}
Step Up(bool over, MouseButton button = MouseButton::kLeft) {
  return [=](PressTracker& t) { t.MouseUp(button, over); };
}
Step Move(bool over) {
  return [=](PressTracker& t) { t.PointerMoved(over); };
}
const Step kEnter = [](PressTracker& t) { t.PointerEntered(); };
const Step kLeave = [](PressTracker& t) { t.PointerLeft(); };
const Step kAbandon = [](PressTracker& t) { t.Abandon(); };
const Step kSpaceDown = [](PressTracker& t) { t.SpaceDown(); };
const Step kSpaceUp = [](PressTracker& t) { t.SpaceUp(); };
const Step kForgetSpace = [](PressTracker& t) { t.ForgetSpace(); };

struct TrackCase {
  std::string name;
  std::vector<Step> steps;
  FaceState face;
  int presses;
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class PressTrackerTest : public testing::TestWithParam<TrackCase> {};

TEST_P(PressTrackerTest, ShowsTheFaceAndPressesAsTheEventsSay) {
  ControlWindow window;
  Pad& pad = window.Add<Pad>(graphics::Rect::FromSize(0, 0, 20, 20));
  for (const Step& step : GetParam().steps) step(pad.press);
  EXPECT_EQ(pad.press.Face(), GetParam().face);
  EXPECT_EQ(pad.presses, GetParam().presses);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PressTrackerTest,
    testing::Values(
        TrackCase{"untouched", {}, FaceState::kNormal, 0},
        TrackCase{"pointer over it", {kEnter}, FaceState::kHot, 0},
        TrackCase{"pointer gone again", {kEnter, kLeave}, FaceState::kNormal, 0},
        TrackCase{"held", {kEnter, Down(true)}, FaceState::kPressed, 0},
        TrackCase{"held, pointer dragged off", {Down(true), Move(false)}, FaceState::kNormal, 0},
        TrackCase{
            "held, the pointer leaving the window", {Down(true), kLeave}, FaceState::kPressed, 0},
        TrackCase{"clicked", {Down(true), Up(true)}, FaceState::kHot, 1},
        TrackCase{"dragged off and back",
                  {Down(true), Move(false), Move(true), Up(true)},
                  FaceState::kHot,
                  1},
        TrackCase{"released off it", {Down(true), Move(false), Up(false)}, FaceState::kNormal, 0},
        TrackCase{"pressed off it, released over it",
                  {Down(false), Move(true), Up(true)},
                  FaceState::kHot,
                  1},
        TrackCase{"right button",
                  {Down(true, MouseButton::kRight), Up(true, MouseButton::kRight)},
                  FaceState::kNormal,
                  0},
        TrackCase{"abandoned, then released over it",
                  {Down(true), kAbandon, Up(true)},
                  FaceState::kHot,
                  0},
        TrackCase{"Space held", {kSpaceDown}, FaceState::kPressed, 0},
        TrackCase{"Space released", {kSpaceDown, kSpaceUp}, FaceState::kNormal, 1},
        TrackCase{"Space released twice", {kSpaceDown, kSpaceUp, kSpaceUp}, FaceState::kNormal, 1},
        TrackCase{"Space forgotten", {kSpaceDown, kForgetSpace, kSpaceUp}, FaceState::kNormal, 0}));

TEST(PressTrackerRepeatTest, AHeldButtonPressesAfterTheDelayThenAtEachIntervalWhileOverIt) {
  ControlWindow window;
  Pad& pad = window.Add<Pad>(graphics::Rect::FromSize(0, 0, 20, 20));
  window.Show();
  pad.press.SetAutoRepeat(400, 100);
  pad.press.MouseDown(MouseButton::kLeft, true);
  window.Advance(399);
  EXPECT_EQ(pad.presses, 0);
  window.Advance(1);
  EXPECT_EQ(pad.presses, 1);
  window.Advance(100);
  EXPECT_EQ(pad.presses, 2);
  pad.press.PointerMoved(false);
  window.Advance(300);
  EXPECT_EQ(pad.presses, 2) << "off the button the presses pause";
  pad.press.PointerMoved(true);
  window.Advance(100);
  EXPECT_EQ(pad.presses, 3);
  pad.press.MouseUp(MouseButton::kLeft, true);
  EXPECT_EQ(pad.presses, 4) << "the release over it presses once more";
  EXPECT_TRUE(window.NoTimers());

  pad.press.MouseDown(MouseButton::kLeft, true);
  pad.press.Abandon();
  EXPECT_TRUE(window.NoTimers());
}

}  // namespace
}  // namespace ui
