// Where a window's input goes, decided over a plain list of controls: no window, no form,
// no platform behind them.

#include "ui/input_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

using platform::Key;
using platform::MouseButton;

// A control that writes down what reaches it, as "<name>:<what>".
class Probe : public TControl {
 public:
  // The log is held by reference and must outlive the probe; takes_mouse defaults to true, so only
  // probes standing for pictures opt out.
  Probe(std::string name, std::vector<std::string>& log, bool focusable, bool takes_mouse = true)
      : log_(log), focusable_(focusable), takes_mouse_(takes_mouse) {
    SetName(std::move(name));
  }
  bool CanFocus() const override { return focusable_; }
  bool TakesMouseInput() const override { return takes_mouse_; }
  void Paint(graphics::Canvas&) override {}
  // Every probe answers kIBeam, so CursorAt tests can tell a probe's shape from the kArrow given
  // over empty space.
  platform::Cursor CursorAt(int, int) const override { return platform::Cursor::kIBeam; }
  void MouseDown(const MouseEvent& e) override {
    // The logged coordinates are the ones the router passes, relative to the control's top left: a
    // press at (70, 5) on a button starting at x 60 logs 10,5.
    Log("down " + std::to_string(e.x) + "," + std::to_string(e.y) +
        (e.takes_focus ? " takes focus" : ""));
  }
  void MouseUp(const MouseEvent& e) override {
    Log("up " + std::to_string(e.x) + "," + std::to_string(e.y));
  }
  void MouseMove(const MouseEvent& e) override {
    Log("move " + std::to_string(e.x) + "," + std::to_string(e.y));
  }
  void MouseEnter() override { Log("enter"); }
  void MouseLeave() override { Log("leave"); }
  void CaptureLost() override { Log("capture lost"); }
  bool KeyDown(const KeyEvent&) override {
    Log("key");
    // uses_keys decides whether the key counts as handled; the router's KeyDown returns that
    // answer.
    return uses_keys;
  }
  void FocusEnter(FocusReason reason) override {
    Log("focus " + std::to_string(static_cast<int>(reason)));
  }
  void FocusExit() override { Log("unfocus"); }

  bool uses_keys = false;

 private:
  // Each entry starts with the control's name, so one shared log records the order of calls across
  // all controls.
  void Log(const std::string& what) { log_.push_back(Name() + ":" + what); }
  std::vector<std::string>& log_;
  bool focusable_;
  bool takes_mouse_;
};

// FocusReason written as its number, the same way Probe logs focus entries.
std::string Reason(FocusReason reason) { return std::to_string(static_cast<int>(reason)); }

class InputRouterTest : public ::testing::Test {
 protected:
  // Bounds are left, top, right, bottom, and tab_order -1 leaves the control unnumbered. The
  // returned pointer stays valid because controls_ owns the probe.
  Probe* Add(const std::string& name, graphics::Rect bounds, bool focusable, int tab_order = -1,
             bool takes_mouse = true) {
    auto probe = std::make_unique<Probe>(name, log_, focusable, takes_mouse);
    probe->SetBounds(bounds);
    probe->SetTabOrder(tab_order);
    controls_.push_back(std::move(probe));
    return static_cast<Probe*>(controls_.back().get());
  }
  // Empties the log and returns what it held, so each check sees only what happened since the last
  // take.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }
  // Builds an event in window coordinates; the router turns them into each control's own.
  static MouseEvent At(int x, int y, MouseButton button = MouseButton::kLeft) {
    MouseEvent event;
    event.button = button;
    event.x = x;
    event.y = y;
    return event;
  }

  std::vector<std::string> log_;
  ControlList controls_;
  // router_ is declared after controls_, so the list it is given exists when it is built, and it
  // routes over the same list the test fills.
  InputRouter router_{controls_};
};

// Controls with a tab order come first, in ascending order (a = 1, b = 2), then unnumbered ones in
// list order (c, d). label has order 0 but cannot focus, so it is left out.
TEST_F(InputRouterTest, TabOrderPutsNumberedControlsFirstAndSkipsThoseThatCantFocus) {
  TControl* c = Add("c", {0, 0, 10, 10}, true);
  TControl* label = Add("label", {0, 0, 10, 10}, false, 0);
  TControl* b = Add("b", {0, 0, 10, 10}, true, 2);
  TControl* a = Add("a", {0, 0, 10, 10}, true, 1);
  TControl* d = Add("d", {0, 0, 10, 10}, true);
  (void)label;
  EXPECT_EQ(router_.TabOrderList(), (std::vector<TControl*>{a, b, c, d}));
}

TEST_F(InputRouterTest, FirstActivationFocusesTheFirstInTabOrderAndLaterOnesTheLastFocused) {
  Add("a", {0, 0, 10, 10}, true);
  Probe* b = Add("b", {0, 0, 10, 10}, true);
  EXPECT_EQ(router_.FocusedControl(), nullptr);
  // The first activation focuses a, the first in tab order. Focus moved to b while active is
  // remembered across Deactivate, and a second Activate logs nothing more.
  router_.Activate();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:focus " + Reason(FocusReason::kActivation)}));
  router_.SetFocusedControl(b, FocusReason::kOther);
  router_.Deactivate();
  EXPECT_EQ(router_.FocusedControl(), nullptr) << "no focus while inactive";
  router_.Activate();
  router_.Activate();  // idempotent
  EXPECT_EQ(router_.FocusedControl(), b);
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"a:unfocus", "b:focus " + Reason(FocusReason::kOther),
                                      "b:unfocus", "b:focus " + Reason(FocusReason::kActivation)}));
}

TEST_F(InputRouterTest,
       FocusChosenWhileInactiveIsOnlyRememberedAndControlsThatCantFocusAreRefused) {
  Add("a", {0, 0, 10, 10}, true);
  Probe* b = Add("b", {0, 0, 10, 10}, true);
  Probe* label = Add("label", {0, 0, 10, 10}, false);
  // While inactive, the choice only records b: nothing is logged until Activate gives b the focus.
  router_.SetFocusedControl(b, FocusReason::kOther);
  EXPECT_TRUE(TakeLog().empty());
  router_.Activate();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b:focus " + Reason(FocusReason::kActivation)}));
  // A control that cannot focus is refused: the focus stays on b and no unfocus is sent.
  router_.SetFocusedControl(label, FocusReason::kOther);
  EXPECT_EQ(router_.FocusedControl(), b);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(InputRouterTest, DialogKeysMoveTheFocusRoundTheTabOrderOrAskToClose) {
  Probe* a = Add("a", {0, 0, 10, 10}, true);
  Probe* b = Add("b", {0, 0, 10, 10}, true);
  Probe* c = Add("c", {0, 0, 10, 10}, true);
  router_.Activate();
  using Action = InputRouter::DialogKeyAction;
  struct Row {
    const char* name;
    KeyEvent key;
    Action action;
    TControl* focused_after;
  };
  // The rows run in order on one router, each starting from the focus the row before left. Tab,
  // Right and Down move forward; Shift+Tab, Up and Left move back; both directions wrap round the
  // three controls. Alt+F4, with or without Shift, asks to close, while the remaining keys are
  // unused and leave b focused.
  const Row rows[] = {
      {"Tab", {Key::kTab, 0, false}, Action::kUsed, b},
      {"Right", {Key::kRight, 0, false}, Action::kUsed, c},
      {"Tab round to the first", {Key::kTab, 0, false}, Action::kUsed, a},
      {"Shift+Tab round to the last", {Key::kTab, platform::kShift, false}, Action::kUsed, c},
      {"Up", {Key::kUp, 0, false}, Action::kUsed, b},
      {"Left", {Key::kLeft, 0, false}, Action::kUsed, a},
      {"Down", {Key::kDown, 0, false}, Action::kUsed, b},
      {"Ctrl+Tab", {Key::kTab, platform::kCtrl, false}, Action::kUnused, b},
      {"Alt+Right", {Key::kRight, platform::kAlt, false}, Action::kUnused, b},
      {"Alt+F4", {Key::kF4, platform::kAlt, false}, Action::kClose, b},
      {"Alt+Shift+F4", {Key::kF4, platform::kAlt | platform::kShift, false}, Action::kClose, b},
      {"Ctrl+Alt+F4", {Key::kF4, platform::kAlt | platform::kCtrl, false}, Action::kUnused, b},
      {"F4", {Key::kF4, 0, false}, Action::kUnused, b},
      {"Space", {Key::kSpace, 0, false}, Action::kUnused, b},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(router_.DialogKey(row.key), row.action);
    EXPECT_EQ(router_.FocusedControl(), row.focused_after);
  }
}

TEST_F(InputRouterTest, KeysGoToTheFocusedControlFirst) {
  Probe* a = Add("a", {0, 0, 10, 10}, true);
  // Before Activate nothing has the focus, so the key is unused and no probe logs it.
  EXPECT_FALSE(router_.KeyDown({Key::kA, 0, false})) << "inactive: nobody has the focus";
  router_.Activate();
  // Drops the activation's focus entry, so the log holds only the two key entries.
  TakeLog();
  EXPECT_FALSE(router_.KeyDown({Key::kA, 0, false}));
  a->uses_keys = true;
  EXPECT_TRUE(router_.KeyDown({Key::kA, 0, false}));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:key", "a:key"}));
}

TEST_F(InputRouterTest,
       APressFocusesItsControlFirstAndTheControlKeepsTheMouseUntilAllButtonsAreUp) {
  Add("field", {0, 0, 50, 20}, true);
  Probe* button = Add("button", {60, 0, 100, 20}, true);
  router_.Activate();
  TakeLog();

  // The press at (70, 5) lands in the button (x 60..100). The router sends enter, moves the focus
  // with reason kMouse, then sends the press at local (10, 5) marked as taking focus. The right
  // press at (75, 6) adds local (15, 6) with no second focus change.
  router_.MouseDown(At(70, 5));
  router_.MouseDown(At(75, 6, MouseButton::kRight));
  EXPECT_EQ(router_.CaptureControl(), button);
  // (10, 5) is off the button, so it gets leave and then the move at local -50,5 (10 - 60),
  // because it holds the mouse.
  router_.MouseMove(At(10, 5));  // over the field, still the button's
  router_.MouseUp(At(10, 5));
  EXPECT_EQ(router_.CaptureControl(), button) << "the right button is still down";
  // Only when both buttons are up is the capture released and the field, now under the pointer,
  // entered.
  router_.MouseUp(At(10, 5, MouseButton::kRight));
  EXPECT_EQ(router_.CaptureControl(), nullptr);
  EXPECT_EQ(router_.HoveredControl(), controls_[0].get());
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{
                "button:enter", "field:unfocus", "button:focus " + Reason(FocusReason::kMouse),
                "button:down 10,5 takes focus", "button:down 15,6", "button:leave",
                "button:move -50,5", "button:up -50,5", "button:up -50,5", "field:enter"}));
}

TEST_F(InputRouterTest, ThePointerActsOnTheTopmostControlThatTakesMouseInput) {
  // below and above take the mouse but not the focus. picture lies on top but takes no mouse
  // input, so the hit at (25, 25) goes to above.
  Add("below", {0, 0, 50, 50}, false);
  Add("above", {10, 10, 40, 40}, false);
  Add("picture", {20, 20, 30, 30}, false, -1, false);
  router_.MouseMove(At(25, 25));
  EXPECT_EQ(router_.HoveredControl(), controls_[1].get());
  EXPECT_EQ(router_.CursorAt(25, 25), platform::Cursor::kIBeam);
  EXPECT_EQ(router_.CursorAt(60, 60), platform::Cursor::kArrow);
  router_.MouseMove(At(5, 5));
  // With no capture, MouseLeave clears the hover and sends below its leave.
  router_.MouseLeave();
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"above:enter", "above:move 15,15", "above:leave",
                                                 "below:enter", "below:move 5,5", "below:leave"}));
}

TEST_F(InputRouterTest, CancellingTheCaptureTellsTheHolderAndForgetsTheHover) {
  Probe* button = Add("button", {0, 0, 50, 20}, false);
  // The press needs no activation or focus: a control that cannot focus still takes the capture.
  router_.MouseDown(At(5, 5));
  // During the capture MouseLeave keeps the holder hovered, and CursorAt gives the holder's shape
  // even far outside it.
  router_.MouseLeave();
  EXPECT_EQ(router_.HoveredControl(), button) << "the holder keeps following the pointer";
  EXPECT_EQ(router_.CursorAt(500, 500), platform::Cursor::kIBeam) << "the holder's shape";
  // Cancelling sends capture lost before leave and clears both capture and hover.
  router_.CancelMouseCapture();
  EXPECT_EQ(router_.CaptureControl(), nullptr);
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button:enter", "button:down 5,5",
                                                 "button:capture lost", "button:leave"}));
  // A release without a capture goes to what lies under the pointer.
  router_.MouseUp(At(5, 5));
  // The button under (5, 5) gets the release, then is entered again, since the cancel had
  // forgotten the hover.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button:up 5,5", "button:enter"}));
}

TEST_F(InputRouterTest, DuringACaptureTheHolderAloneIsHoveredWhileThePointerIsOverIt) {
  Probe* field = Add("field", {0, 0, 50, 20}, false);
  Probe* button = Add("button", {60, 0, 100, 20}, false);
  // cover is added last, so it is topmost over x 90..100, and there the button is not the control
  // under the pointer.
  Add("cover", {90, 0, 100, 20}, false);  // lies over the button's right end
  router_.MouseMove(At(70, 5));
  router_.MouseDown(At(70, 5));
  TakeLog();
  EXPECT_EQ(router_.HoveredControl(), button);

  // While captured, the holder counts as hovered only when it is the topmost control under the
  // pointer. Each change logs leave or enter before the move, and the move still goes to the
  // holder.
  router_.MouseMove(At(10, 5));  // over the field
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  router_.MouseMove(At(75, 5));  // back over the button
  EXPECT_EQ(router_.HoveredControl(), button);
  router_.MouseMove(At(95, 5));  // over the control lying on the button
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  router_.MouseMove(At(70, 5));
  // The pointer was over the button at (70, 5), so this MouseLeave keeps it hovered; the move to
  // (500, 5) then drops the hover.
  router_.MouseLeave();  // the moves outside the window still come to the holder
  EXPECT_EQ(router_.HoveredControl(), button);
  router_.MouseMove(At(500, 5));
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  // A release elsewhere settles the hover first for the holder, then on what lies there.
  router_.MouseDown(At(70, 5, MouseButton::kRight));
  EXPECT_EQ(router_.HoveredControl(), button);
  // Releasing the right button away from the button ends no capture but takes the hover off it.
  // The left release then ends the capture and enters the field.
  router_.MouseUp(At(10, 5, MouseButton::kRight));
  EXPECT_EQ(router_.HoveredControl(), nullptr) << "the left button still holds the mouse";
  router_.MouseUp(At(10, 5));
  EXPECT_EQ(router_.CaptureControl(), nullptr);
  EXPECT_EQ(router_.HoveredControl(), field);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                           "button:leave", "button:move -50,5", "button:enter", "button:move 15,5",
                           "button:leave", "button:move 35,5", "button:enter", "button:move 10,5",
                           "button:leave", "button:move 440,5", "button:enter", "button:down 10,5",
                           "button:leave", "button:up -50,5", "button:up -50,5", "field:enter"}));
}

// A control with two parts that take no focus, as the number field with its arrows.
class Owner : public Probe {
 public:
  // Both parts are children that cannot focus, handed to the owner through AddChild; first and
  // second keep raw pointers to them.
  Owner(std::vector<std::string>& log, bool only_while_focused)
      : Probe("owner", log, true), only_while_focused_(only_while_focused) {
    first = static_cast<Probe*>(AddChild(std::make_unique<Probe>("first", log, false)));
    second = static_cast<Probe*>(AddChild(std::make_unique<Probe>("second", log, false)));
  }
  // Answers whether a press held in a part is cancelled when the owner loses the focus.
  bool HoldsMouseOnlyWhileFocused() const override { return only_while_focused_; }

  Probe* first = nullptr;
  Probe* second = nullptr;

 private:
  bool only_while_focused_;
};

TEST_F(InputRouterTest, PartsTakeThePointerAndTheirOwnerTakesTheFocusAndCountsAsHovered) {
  Add("other", {0, 0, 10, 10}, true);
  auto owned = std::make_unique<Owner>(log_, true);
  Owner* owner = owned.get();
  owner->SetBounds({20, 0, 60, 20});
  // The parts' bounds are in window coordinates like the owner's: (55, 5) is local (5, 5) for
  // first, and (25, 5) is local (5, 5) for the owner.
  owner->first->SetBounds({50, 0, 60, 10});
  owner->second->SetBounds({50, 10, 60, 20});
  controls_.push_back(std::move(owned));
  // Only the owner is in the tab order; its parts cannot focus.
  EXPECT_EQ(router_.TabOrderList(), (std::vector<TControl*>{controls_[0].get(), owner}));
  router_.Activate();
  TakeLog();

  router_.MouseMove(At(25, 5));
  // Onto a part: HoveredControl reports the part, and the owner gets no leave.
  router_.MouseMove(At(55, 5));  // onto a part: the owner stays under the pointer
  EXPECT_EQ(router_.HoveredControl(), owner->first);
  // The press gives the focus to the owner with reason kMouse, but the capture and the press go to
  // the part itself.
  router_.MouseDown(At(55, 5));
  EXPECT_EQ(router_.FocusedControl(), owner) << "the part's owner takes the focus";
  EXPECT_EQ(router_.CaptureControl(), owner->first);
  // Over the other part while the first holds the mouse: only the holder can be under the
  // pointer, so neither it nor its owner is.
  router_.MouseMove(At(55, 15));
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  // The release ends the capture, and second, under the pointer, is entered together with its
  // owner.
  router_.MouseUp(At(55, 15));
  EXPECT_EQ(router_.HoveredControl(), owner->second);
  // Leaving both sends second:leave, then owner:leave.
  router_.MouseMove(At(100, 100));  // off the owner altogether
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{
                "owner:enter", "owner:move 5,5", "first:enter", "first:move 5,5", "other:unfocus",
                "owner:focus " + Reason(FocusReason::kMouse), "first:down 5,5 takes focus",
                "first:leave", "owner:leave", "first:move 5,15", "first:up 5,15", "second:enter",
                "owner:enter", "second:leave", "owner:leave"}));
}

TEST_F(InputRouterTest, APressHeldInAPartEndsWhenItsOwnerLosesTheFocusIfTheOwnerSaysSo) {
  // Both rounds share one fixture, so the list and the router are cleared at the start of each and
  // the router deactivated at the end.
  for (const bool only_while_focused : {true, false}) {
    SCOPED_TRACE(only_while_focused);
    controls_.clear();
    router_.Clear();
    Probe* other = Add("other", {0, 0, 10, 10}, true);
    auto owned = std::make_unique<Owner>(log_, only_while_focused);
    Owner* owner = owned.get();
    owner->SetBounds({20, 0, 60, 20});
    owner->first->SetBounds({50, 0, 60, 10});
    controls_.push_back(std::move(owned));
    router_.Activate();
    router_.MouseDown(At(55, 5));
    TakeLog();
    // A Tab focus move while first holds the mouse. With only_while_focused, first loses the
    // capture between the owner's unfocus and the new focus; otherwise first keeps it.
    router_.SetFocusedControl(other, FocusReason::kTab);
    if (only_while_focused) {
      EXPECT_EQ(router_.CaptureControl(), nullptr);
      EXPECT_EQ(TakeLog(), (std::vector<std::string>{"owner:unfocus", "first:capture lost",
                                                     "other:focus " + Reason(FocusReason::kTab)}));
    } else {
      EXPECT_EQ(router_.CaptureControl(), owner->first);
      EXPECT_EQ(TakeLog(), (std::vector<std::string>{"owner:unfocus",
                                                     "other:focus " + Reason(FocusReason::kTab)}));
    }
    router_.Deactivate();
    TakeLog();
  }
}

TEST_F(InputRouterTest, APressEndedByAFocusMoveLeavesTheHoverOnWhatIsUnderThePointer) {
  Probe* other = Add("other", {0, 0, 10, 10}, true);
  auto owned = std::make_unique<Owner>(log_, true);
  Owner* owner = owned.get();
  owner->SetBounds({20, 0, 60, 20});
  owner->first->SetBounds({50, 0, 60, 10});
  controls_.push_back(std::move(owned));
  router_.Activate();
  router_.MouseDown(At(55, 5));
  // The pointer is over the owner, not the held part, so during the capture nothing is hovered.
  router_.MouseMove(At(25, 5));  // off the held part, over its owner
  EXPECT_EQ(router_.HoveredControl(), nullptr);
  // The focus move ends the capture, and the hover settles on the owner now under the pointer.
  router_.SetFocusedControl(other, FocusReason::kTab);
  EXPECT_EQ(router_.CaptureControl(), nullptr);
  EXPECT_EQ(router_.HoveredControl(), owner);
}

}  // namespace
}  // namespace ui
