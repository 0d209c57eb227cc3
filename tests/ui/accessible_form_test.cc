// A window's tree for assistive technology: what each control says it is, holds and does,
// what the window announces when something changes, and the actions that assistive
// technology asks for, on the headless desktop.

#include "ui/accessible_form.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_harness.h"
#include "base/exception.h"
#include "control_window.h"
#include "graphics/png_image.h"
#include "test_form.h"
#include "ui/accessible_control.h"
#include "ui/bit_btn.h"
#include "ui/dialog.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/spin_edit.h"
#include "ui/text_offsets.h"

namespace ui {
namespace {

using graphics::Rect;
using platform::AccessibleEvent;
using platform::AccessibleObject;
using platform::AccessibleRole;
using platform::Key;
using testing_support::ControlWindow;
using testing_support::OpenBox;
namespace state = platform::accessible_state;
using EventType = AccessibleEvent::Type;

// A window like the dashboard's: a picture box, a label, a button and a number field, in
// that order, the button first in tab order.
class AccessibleFormTest : public ::testing::Test {
 protected:
  // Builds the window that every test starts from. The controls are added in the order image,
  // label, button, field, and the tree lists its children in that order. The button has tab order
  // 0, so it holds the focus once the window is shown. `Show` comes last, so the window and its
  // tree exist before any test body runs.
  AccessibleFormTest() {
    window_.form().SetCaption("Form2");
    image_ = &window_.Add<TImage>(Rect::FromSize(264, 96, 145, 89));
    image_->SetAccessibleName("Vehicle ahead");
    image_->SetAccessibleDescription("A vehicle on the road.");
    label_ = &window_.Add<TLabel>(Rect::FromSize(40, 500, 100, 13));
    label_->SetCaption("Speed");
    button_ = &window_.Add<TBitBtn>(Rect::FromSize(288, 520, 161, 57));
    button_->SetCaption("BitBtn1");
    button_->SetTabOrder(0);
    // Each click raises `presses_`, so a test can count how many presses reached the button.
    // `on_press_` lets one test add work to a press, and it is skipped while it is empty.
    button_->SetOnClick([this](TObject*) {
      ++presses_;
      if (on_press_) on_press_();
    });
    spin_ = &window_.Add<TSpinEdit>(Rect::FromSize(528, 520, 121, 22));
    spin_->SetTabOrder(1);
    spin_->SetAccessibleName("Number");
    // The field calls this each time it needs its separator, and it reads `separator_` then rather
    // than when the field was built. A test that assigns `separator_`, as the character-offset
    // test does, changes what the field accepts without rebuilding it.
    spin_->SetDecimalSeparatorSource([this] { return separator_; });
    window_.Show();
  }

  AccessibleForm& Root() { return window_.form().Accessible(); }
  // Throws instead of returning a reference through null, so a control missing from the tree fails
  // the test with a message instead of crashing.
  AccessibleObject& Of(const TControl& control) {
    AccessibleObject* object = Root().ObjectOf(&control);
    if (object == nullptr) throw std::logic_error("the control has no object in the tree");
    return *object;
  }
  const platform::HeadlessWindowState& State() {
    return window_.headless().WindowState(window_.Id());
  }
  // The events announced since the last call.
  std::vector<AccessibleEvent> NewEvents() {
    // `seen_` counts the events already handed out. Only the slice from there to the end is
    // returned, and `seen_` then moves to the end. For example, with 5 events logged and `seen_`
    // at 3, events 3 and 4 are returned and `seen_` becomes 5. Calling this once before the step
    // under test discards what the window announced earlier.
    const std::vector<AccessibleEvent>& all = State().accessible_events;
    std::vector<AccessibleEvent> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  static std::vector<AccessibleEvent> OfType(const std::vector<AccessibleEvent>& events,
                                             EventType type) {
    // Keeps the events in the order they were announced, and the tests index into that order, for
    // example the button's state change before the field's.
    std::vector<AccessibleEvent> found;
    for (const AccessibleEvent& event : events) {
      if (event.type == type) found.push_back(event);
    }
    return found;
  }
  void Key(platform::Key key, std::uint8_t modifiers = 0) {
    // Pushes the key and runs one pass of the loop, so the key has been handled, and its events
    // logged, when this returns.
    window_.headless().PushKey(key, modifiers);
    window_.Process();
  }
  void Action(AccessibleObject* object, int action = 0) {
    // The action goes through the headless queue and the window's loop rather than a direct call
    // on the object, which is the path the button test checks. Any pointer can be sent, including
    // foreign, stale and null ones.
    window_.headless().PushAccessibleAction(window_.Id(), object, action);
    window_.Process();
  }

  ControlWindow window_;
  TImage* image_ = nullptr;
  TLabel* label_ = nullptr;
  TBitBtn* button_ = nullptr;
  TSpinEdit* spin_ = nullptr;
  // Starts as ".", and the field reads it through the source set in the constructor.
  std::string separator_ = ".";
  int presses_ = 0;
  std::function<void()> on_press_;
  // Index into the window's event log of the first event not yet returned by `NewEvents`.
  std::size_t seen_ = 0;
};

TEST_F(AccessibleFormTest, TheWindowHoldsItsControlsInTheOrderTheyArePainted) {
  // The headless window must report this form's tree as its root. Role, name and bounds then come
  // from the form: its caption and its 728 by 592 size.
  EXPECT_EQ(State().accessible_root, &Root());
  EXPECT_EQ(Root().Role(), AccessibleRole::kFrame);
  EXPECT_EQ(Root().Name(), "Form2");
  EXPECT_EQ(Root().Parent(), nullptr);
  const platform::AccessibleRect bounds = Root().Bounds();
  EXPECT_EQ(bounds.width, 728);
  EXPECT_EQ(bounds.height, 592);
  // The number field's arrow buttons are parts of it, not objects of their own.
  ASSERT_EQ(Root().ChildCount(), 4);
  EXPECT_EQ(Root().Child(0), &Of(*image_));
  EXPECT_EQ(Root().Child(1), &Of(*label_));
  EXPECT_EQ(Root().Child(2), &Of(*button_));
  EXPECT_EQ(Root().Child(3), &Of(*spin_));
  // Indices outside 0 to 3, here 4 and -1, give null rather than failing.
  EXPECT_EQ(Root().Child(4), nullptr);
  EXPECT_EQ(Root().Child(-1), nullptr);
  // Every child must point back to the window as its parent.
  for (int i = 0; i < Root().ChildCount(); ++i) EXPECT_EQ(Root().Child(i)->Parent(), &Root());
}

TEST_F(AccessibleFormTest, EachControlSaysWhatItIs) {
  struct Row {
    const char* what;
    AccessibleObject* object;
    AccessibleRole role;
    std::string name;
    std::string description;
    std::uint32_t states;
    Rect bounds;
  };
  // The three states every showing control has. The image has only `kEnabled`, because without a
  // picture it is neither visible nor showing.
  const std::uint32_t shown = state::kEnabled | state::kVisible | state::kShowing;
  const Row rows[] = {
      // Without a picture the box shows nothing.
      {"image", &Of(*image_), AccessibleRole::kImage, "Vehicle ahead", "A vehicle on the road.",
       state::kEnabled, image_->BoundsRect()},
      {"label", &Of(*label_), AccessibleRole::kLabel, "Speed", "", shown, label_->BoundsRect()},
      {"button", &Of(*button_), AccessibleRole::kPushButton, "BitBtn1", "",
       shown | state::kFocusable | state::kFocused, button_->BoundsRect()},
      {"field", &Of(*spin_), AccessibleRole::kSpinButton, "Number", "",
       shown | state::kFocusable | state::kEditable | state::kSingleLine, spin_->BoundsRect()},
  };
  // `SCOPED_TRACE` names the row in any failure message, since all four rows run the same checks.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.object->Role(), row.role);
    EXPECT_EQ(row.object->Name(), row.name);
    EXPECT_EQ(row.object->Description(), row.description);
    EXPECT_EQ(row.object->States(), row.states);
    const platform::AccessibleRect r = row.object->Bounds();
    // The object's bounds are rebuilt as a `Rect` so they can be compared with the control's own
    // bounds rectangle.
    EXPECT_EQ(Rect::FromSize(r.x, r.y, r.width, r.height), row.bounds);
  }
  EXPECT_EQ(Of(*label_).Text(), std::optional<std::string>("Speed"));
  // The window alone adds `kActive` and `kResizable` to the shown states.
  EXPECT_EQ(Root().States(), state::kEnabled | state::kVisible | state::kShowing | state::kActive |
                                 state::kResizable);
}

TEST_F(AccessibleFormTest, TheButtonHasOneActionThatPressesIt) {
  AccessibleObject& button = Of(*button_);
  // Exactly one action, at index 0, named "click". Index 1 is then out of range, and the action is
  // refused without a press.
  ASSERT_EQ(button.ActionCount(), 1);
  EXPECT_EQ(button.ActionName(0), "click");
  EXPECT_FALSE(button.ActionDescription(0).empty());
  Action(&button);
  EXPECT_EQ(presses_, 1);
  Action(&button, 1);  // no such action
  EXPECT_EQ(presses_, 1);
  // The press goes through the window's loop: the focus stays where it was.
  EXPECT_EQ(window_.form().FocusedControl(), button_);
}

TEST_F(AccessibleFormTest, ActionsOnObjectsThatAreNotTheWindowsAreIgnored) {
  // An object of another window, and one whose window is gone.
  TCustomForm other(window_.app());
  // A second form with a button of its own. Its object is real but belongs to another window, so
  // the action sent to this window must not press it.
  auto& other_button = static_cast<TBitBtn&>(*other.AddControl(std::make_unique<TBitBtn>()));
  int other_presses = 0;
  other_button.SetOnClick([&](TObject*) { ++other_presses; });
  AccessibleObject* foreign = other.Accessible().ObjectOf(&other_button);
  ASSERT_NE(foreign, nullptr);
  Action(foreign);
  EXPECT_EQ(other_presses, 0);

  // After the block ends, `stale` still points at the object of a form that has been destroyed.
  // The window must turn it away, like the null pointer after it.
  AccessibleObject* stale = nullptr;
  {
    TCustomForm gone(window_.app());
    auto& gone_button = static_cast<TBitBtn&>(*gone.AddControl(std::make_unique<TBitBtn>()));
    stale = gone.Accessible().ObjectOf(&gone_button);
  }
  Action(stale);
  Action(nullptr);
  EXPECT_EQ(presses_, 0);
  // No failure box opened, so turning these actions away raised no error either.
  EXPECT_EQ(window_.app().ModalForm(), nullptr);
}

TEST_F(AccessibleFormTest, TheFieldsNumberIsWhatAPressWouldRead) {
  struct Row {
    const char* text;
    std::int32_t min, max, increment;
    double current, minimum, maximum, step;
  };
  // The full int32 range as doubles. A field whose minimum equals its maximum reports this range
  // as its bounds.
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  const Row rows[] = {
      {"0", 0, 0, 1, 0, kLowest, kHighest, 1},  // equal bounds are no bounds
      {"12", 0, 0, 1, 12, kLowest, kHighest, 1},
      {"-5", 0, 10, 2, -5, 0, 10, 2},  // read as it is, never clamped
      {"abc", 3, 9, 1, 3, 3, 9, 1},    // unreadable: the minimum
      {"", -4, -4, 5, -4, kLowest, kHighest, 5},
  };
  // Each row sets the bounds and increment before the text and then reads the value. In the table,
  // "-5" with bounds 0 to 10 reads as -5, because the text is not clamped. "abc" and "" cannot be
  // read and give the minimum: 3 in one row and -4 in the other.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    spin_->SetMinValue(row.min);
    spin_->SetMaxValue(row.max);
    spin_->SetIncrement(row.increment);
    spin_->SetText(row.text);
    const std::optional<platform::AccessibleValue> value = Of(*spin_).Value();
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->current, row.current);
    EXPECT_EQ(value->minimum, row.minimum);
    EXPECT_EQ(value->maximum, row.maximum);
    EXPECT_EQ(value->step, row.step);
  }
  // The button takes no number, so it has no value at all.
  EXPECT_FALSE(Of(*button_).Value().has_value());
}

TEST_F(AccessibleFormTest, SettingTheNumberTypesItsDigitsOverTheText) {
  struct Row {
    double value;
    bool taken;
    const char* text;  // afterwards, from "7"
  };
  const Row rows[] = {
      {1, true, "1"},
      {-42, true, "-42"},
      {2147483647, true, "2147483647"},
      {1.5, false, "7"},  // only whole numbers can be typed into the field
      {4294967296.0, false, "7"},
      {std::numeric_limits<double>::quiet_NaN(), false, "7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // The text is reset to "7" before each row, so a refused value shows as an unchanged "7".
    // 2147483647 is the int32 maximum and is taken. 4294967296, 1.5 and NaN are refused.
    spin_->SetText("7");
    EXPECT_EQ(Of(*spin_).SetValue(row.value), row.taken);
    EXPECT_EQ(spin_->Text(), row.text);
  }
  // A locked editor takes nothing, with the alert sound as for typing.
  spin_->SetText("7");
  // With the editor locked, `SetValue` must refuse, beep as typing would, and drop `kEditable`
  // from the field's states.
  spin_->SetEditorEnabled(false);
  const int beeps = window_.headless().BeepCount();
  EXPECT_FALSE(Of(*spin_).SetValue(3));
  EXPECT_EQ(spin_->Text(), "7");
  EXPECT_GT(window_.headless().BeepCount(), beeps);
  EXPECT_EQ(Of(*spin_).States() & state::kEditable, 0u);
}

TEST_F(AccessibleFormTest, SettingTheNumberAnnouncesTheChangeAtOnce) {
  spin_->SetText("0");
  // Processes and discards what `SetText` announced, so only the events of `SetValue` are counted
  // below.
  window_.Process();
  NewEvents();
  ASSERT_TRUE(Of(*spin_).SetValue(1));
  // Without another pass of the loop.
  const std::vector<AccessibleEvent> events = NewEvents();
  // Before `NewEvents` is called here, no `Process` has run since `SetValue`. The value "0"
  // becoming "1" is therefore told, within the call, as the text "0" removed at offset 0, "1"
  // inserted, and one value change.
  const auto removed = OfType(events, EventType::kTextRemoved);
  const auto inserted = OfType(events, EventType::kTextInserted);
  const auto value = OfType(events, EventType::kValueChanged);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].text, "0");
  EXPECT_EQ(removed[0].offset, 0);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0].text, "1");
  ASSERT_EQ(value.size(), 1u);
  EXPECT_EQ(value[0].object, &Of(*spin_));
  // Nothing more to say at the next pass.
  window_.Process();
  // The next pass must add nothing, so nothing from `SetValue` is queued to be told a second time.
  EXPECT_TRUE(NewEvents().empty());
}

TEST_F(AccessibleFormTest, TextCaretAndSelectionCountCharacters) {
  // A decimal separator of two bytes: offsets in characters differ from bytes after it.
  separator_ = "\u066B";
  // "1", the two-byte separator and "25" make 4 characters in 5 bytes. The caret at the end is
  // therefore character 4.
  spin_->SetText("1\u066B25");
  AccessibleObject& field = Of(*spin_);
  EXPECT_EQ(field.Text(), std::optional<std::string>("1\u066B25"));
  EXPECT_EQ(field.CaretOffset(), 4);
  ASSERT_TRUE(field.SetSelection(1, 3));
  int start = -1, end = -1;
  field.Selection(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  // Characters 1 to 3 are the separator and "2".
  EXPECT_EQ(spin_->Editor().SelectedText(), "\u066B2");
  ASSERT_TRUE(field.SetCaretOffset(2));
  EXPECT_EQ(field.CaretOffset(), 2);
  // Character 2 lies 3 bytes in: 1 byte for "1" and 2 for the separator.
  EXPECT_EQ(spin_->Editor().Caret(), 3u);
  field.Selection(start, end);
  EXPECT_EQ(start, end);
  // Valid offsets run from 0 to 4. Offsets 5 and -1 are refused, and so is a selection ending at
  // 6.
  EXPECT_FALSE(field.SetCaretOffset(5));
  EXPECT_FALSE(field.SetCaretOffset(-1));
  EXPECT_FALSE(field.SetSelection(0, 6));

  // Replacing goes through the typing filter.
  ASSERT_TRUE(field.ReplaceText(2, 4, "9"));
  EXPECT_EQ(spin_->Text(), "1\u066B9");
  ASSERT_TRUE(field.ReplaceText(0, 1, ""));
  EXPECT_EQ(spin_->Text(), "\u066B9");
  EXPECT_FALSE(field.ReplaceText(1, 0, "5"));  // backwards
  EXPECT_FALSE(field.ReplaceText(0, 9, "5"));  // past the end
  EXPECT_EQ(spin_->Text(), "\u066B9");
}

TEST_F(AccessibleFormTest, ReplacedTextIsFilteredAsTypingIs) {
  spin_->SetText("10");
  const int beeps = window_.headless().BeepCount();
  // Replacing all of "10" with "x" is refused with one beep, and `false` is returned.
  EXPECT_FALSE(Of(*spin_).ReplaceText(0, 2, "x"));
  EXPECT_EQ(window_.headless().BeepCount(), beeps + 1);
  // A refused character is dropped as typing drops it; the rest is typed.
  EXPECT_FALSE(Of(*spin_).ReplaceText(0, 0, "4a"));
  EXPECT_EQ(window_.headless().BeepCount(), beeps + 2);
  EXPECT_TRUE(Of(*spin_).ReplaceText(0, 0, "-"));
  EXPECT_EQ(spin_->Text().front(), '-');
}

TEST_F(AccessibleFormTest, EveryMoveOfTheFocusIsAnnounced) {
  NewEvents();
  // Tab moves the focus from the button, which is first in tab order, to the field. This gives one
  // focus event and two state changes, each carrying `kFocused`: first for the button losing it,
  // then for the field gaining it.
  Key(Key::kTab);
  std::vector<AccessibleEvent> events = NewEvents();
  auto focus = OfType(events, EventType::kFocusChanged);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].object, &Of(*spin_));
  // The focused state moved with it.
  auto states = OfType(events, EventType::kStatesChanged);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].object, &Of(*button_));
  EXPECT_EQ(states[0].states, state::kFocused);
  EXPECT_EQ(states[1].object, &Of(*spin_));
  EXPECT_EQ(states[1].states, state::kFocused);
  EXPECT_NE(Of(*spin_).States() & state::kFocused, 0u);
  EXPECT_EQ(Of(*button_).States() & state::kFocused, 0u);
  // Arriving by Tab selects the text: told too.
  EXPECT_EQ(OfType(events, EventType::kSelectionChanged).size(), 1u);

  // Shift+Tab goes back to the button with exactly one focus event.
  Key(Key::kTab, platform::kShift);
  focus = OfType(NewEvents(), EventType::kFocusChanged);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].object, &Of(*button_));

  // Leaving the window is told by the states; coming back announces the focus again.
  window_.headless().DeactivateByUser();
  window_.Process();
  events = NewEvents();
  EXPECT_TRUE(OfType(events, EventType::kFocusChanged).empty());
  states = OfType(events, EventType::kStatesChanged);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states[0].object, &Root());
  EXPECT_EQ(states[0].states & state::kActive, state::kActive);
  window_.form().Window()->Raise();
  window_.Process();
  focus = OfType(NewEvents(), EventType::kFocusChanged);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].object, &Of(*button_));
}

TEST_F(AccessibleFormTest, NothingIsAnnouncedWhenNothingChanged) {
  NewEvents();
  // Input that changes nothing a tool sees: the pointer, a key the window ignores.
  window_.Move(*button_, 5, 5);
  window_.Move(*image_, 5, 5);
  Key(Key::kEscape);
  window_.Process();
  EXPECT_TRUE(NewEvents().empty());
}

TEST_F(AccessibleFormTest, SteppingAnnouncesTheTextAndTheValue) {
  // Tab moves the focus to the field, and the events from that are discarded. Up then steps "0" to
  // "1": one character removed and one inserted, both at offset 0, with a value change and no
  // focus change.
  Key(Key::kTab);
  NewEvents();
  Key(Key::kUp);
  const std::vector<AccessibleEvent> events = NewEvents();
  const auto removed = OfType(events, EventType::kTextRemoved);
  const auto inserted = OfType(events, EventType::kTextInserted);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].offset, 0);
  EXPECT_EQ(removed[0].length, 1);
  EXPECT_EQ(removed[0].text, "0");
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0].offset, 0);
  EXPECT_EQ(inserted[0].length, 1);
  EXPECT_EQ(inserted[0].text, "1");
  EXPECT_EQ(OfType(events, EventType::kValueChanged).size(), 1u);
  EXPECT_TRUE(OfType(events, EventType::kFocusChanged).empty());

  // Typing in the middle is told as the one character it adds, and the caret's move.
  Key(Key::kEnd);
  window_.headless().PushText("5");
  window_.Process();
  const std::vector<AccessibleEvent> typed = NewEvents();
  const auto added = OfType(typed, EventType::kTextInserted);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].offset, 1);
  EXPECT_EQ(added[0].text, "5");
  EXPECT_TRUE(OfType(typed, EventType::kTextRemoved).empty());
  const auto caret = OfType(typed, EventType::kCaretMoved);
  ASSERT_EQ(caret.size(), 1u);
  EXPECT_EQ(caret[0].offset, 2);
}

TEST_F(AccessibleFormTest, APictureArrivingShowsTheBox) {
  NewEvents();
  // The PNG format is registered before the image data is loaded, so that the data can be read.
  // The one state change then carries the bits that went on: visible and showing.
  graphics::RegisterPngFormat();
  image_->Picture->LoadFromData(testing_support::PictureBlock(1, 1, {0xFF0000}));
  window_.Process();
  const auto states = OfType(NewEvents(), EventType::kStatesChanged);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].object, &Of(*image_));
  EXPECT_EQ(states[0].states, state::kVisible | state::kShowing);
}

TEST_F(AccessibleFormTest, ANewDensityMovesEveryObject) {
  NewEvents();
  // At 144 pixels per inch every object sends a bounds change: 5 in all. The button scales by 1.5,
  // so 288 and 520 become 432 and 780. 161 × 1.5 = 241.5 and 57 × 1.5 = 85.5 come out as 242 and
  // 86.
  window_.headless().SetWindowPixelsPerInch(window_.Id(), 144);
  window_.Process();
  const auto bounds = OfType(NewEvents(), EventType::kBoundsChanged);
  // The window and its four controls.
  ASSERT_EQ(bounds.size(), 5u);
  const platform::AccessibleRect r = Of(*button_).Bounds();
  EXPECT_EQ(Rect::FromSize(r.x, r.y, r.width, r.height), Rect::FromSize(432, 780, 242, 86));
}

TEST_F(AccessibleFormTest, ACaptionChangeIsAnnounced) {
  NewEvents();
  // Both captions change before one pass of the loop. Two name events follow: the window's first,
  // then the button's.
  window_.form().SetCaption("Dashboard");
  button_->SetCaption("Apply");
  window_.Process();
  const auto names = OfType(NewEvents(), EventType::kNameChanged);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].object, &Root());
  EXPECT_EQ(names[1].object, &Of(*button_));
  EXPECT_EQ(Of(*button_).Name(), "Apply");
}

TEST_F(AccessibleFormTest, AControlAddedLaterJoinsTheTreeAndIsAnnounced) {
  NewEvents();
  // A label added after `Show` is appended as child 4. Its arrival is told by a single children
  // change on the window, with no other event about it.
  TLabel& late = window_.Add<TLabel>(Rect::FromSize(40, 30, 100, 13));
  late.SetCaption("Later");
  window_.Process();
  const std::vector<AccessibleEvent> events = NewEvents();
  const auto children = OfType(events, EventType::kChildrenChanged);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].object, &Root());
  ASSERT_EQ(Root().ChildCount(), 5);
  EXPECT_EQ(Root().Child(4)->Name(), "Later");
  // It is measured from its arrival: nothing else is said of it.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(AccessibleFormTest, TheFailureBoxIsAnAlertHoldingItsText) {
  const std::string text =
      "Cannot open file \"/home/someone/a folder with a long name/another folder/yellowcar.png\"."
      " No such file or directory.";
  MessageBox box(window_.app(), "dashboard", text, &window_.form());
  // The box's window handle is made first, so the headless state for that window has a root to
  // compare against.
  box.CreateWindowHandle();
  AccessibleObject& root = box.Accessible();
  EXPECT_EQ(window_.headless().WindowState(box.Window()->Id()).accessible_root, &root);
  EXPECT_EQ(root.Role(), AccessibleRole::kAlert);
  EXPECT_EQ(root.Name(), "dashboard");
  // Screen readers say an alert's labels when it opens; a description too would say the
  // text twice.
  EXPECT_EQ(root.Description(), "");
  // The alert cannot be resized. It has two children: the label, then OK.
  EXPECT_EQ(root.States() & state::kResizable, 0u);
  ASSERT_EQ(root.ChildCount(), 2);
  AccessibleObject* label = root.Child(0);
  AccessibleObject* ok = root.Child(1);
  EXPECT_EQ(label->Role(), AccessibleRole::kLabel);
  // Whole, though the box shows it wrapped.
  EXPECT_GT(box.Lines().size(), 1u);
  EXPECT_EQ(label->Name(), text);
  EXPECT_EQ(label->Text(), std::optional<std::string>(text));
  EXPECT_EQ(ok->Role(), AccessibleRole::kPushButton);
  EXPECT_EQ(ok->Name(), "OK");
  EXPECT_EQ(ok->ActionName(0), "click");
  // Enter answers the box as OK does: OK is its default button.
  EXPECT_NE(ok->States() & state::kDefault, 0u);
  // A button is the default only where its window says so.
  EXPECT_EQ(Of(*button_).States() & state::kDefault, 0u);
}

TEST_F(AccessibleFormTest, AToolsChangeThatFailsIsReportedFromTheLoopAfterTheCall) {
  // Typing reads the user's decimal separator; here that fails, as measuring the text or
  // getting memory might.
  spin_->SetDecimalSeparatorSource([]() -> std::string {
    throw base::EOutOfMemory("Not enough memory to read the regional settings");
  });
  bool in_call = false;
  std::vector<std::string> reports;
  std::vector<bool> reported_in_call;
  // Holds the id of the box last handled. The 1 ms timer fires on every pass while a box is open,
  // and without this the same box would be counted until its Escape is handled.
  platform::WindowId answered = 0;
  // Records each new box's text, and whether it appeared while a change call was still running,
  // then presses Escape to close it.
  window_.app().StartTimer(1, 1, [&] {
    MessageBox* box = OpenBox(window_.app());
    if (box == nullptr || box->Window() == nullptr || box->Window()->Id() == answered) return;
    answered = box->Window()->Id();
    reports.push_back(box->Text());
    reported_in_call.push_back(in_call);
    window_.headless().PushKey(Key::kEscape);
  });
  AccessibleObject& field = Of(*spin_);
  const std::vector<std::function<bool()>> changes = {
      [&] { return field.SetValue(7); },
      [&] { return field.ReplaceText(0, 1, "3"); },
  };
  for (const std::function<bool()>& change : changes) {
    reports.clear();
    in_call = true;
    // The change returns `false` during the call. No box is open yet, and the text is still "0".
    EXPECT_FALSE(change()) << "the tool hears that its change failed";
    in_call = false;
    EXPECT_EQ(OpenBox(window_.app()), nullptr);
    EXPECT_EQ(spin_->Text(), "0") << "nothing was changed";
    // The loop's next pass reports it, as a failure of the user's typing is.
    for (int pass = 0; pass < 50 && reports.empty(); ++pass) window_.Process();
    ASSERT_EQ(reports.size(), 1u);
    // The report adds a final period to the exception's message. `{false}` shows that the box
    // appeared only after the call had returned.
    EXPECT_EQ(reports[0], "Not enough memory to read the regional settings.");
    EXPECT_EQ(reported_in_call, std::vector<bool>{false});
    reported_in_call.clear();
  }
}

TEST_F(AccessibleFormTest, EachKindOfWindowSaysWhatItIs) {
  TDialog dialog(window_.app());
  dialog.SetCaption("Settings");
  // A box made without an owner still has the alert role, and its first child is labelled with the
  // text.
  MessageBox box(window_.app(), "dashboard", "Failure.", nullptr);
  EXPECT_EQ(window_.form().Accessible().Role(), AccessibleRole::kFrame);
  EXPECT_EQ(dialog.Accessible().Role(), AccessibleRole::kDialog);
  EXPECT_EQ(dialog.Accessible().Name(), "Settings");
  EXPECT_EQ(dialog.Accessible().Description(), "");
  EXPECT_EQ(box.Accessible().Role(), AccessibleRole::kAlert);
  EXPECT_EQ(box.Accessible().Child(0)->Name(), "Failure.");
}

TEST_F(AccessibleFormTest, TheTreeIsTakenAwayBeforeTheWindowGoes) {
  platform::WindowId id = 0;
  const AccessibleObject* root = nullptr;
  {
    TCustomForm form(window_.app());
    form.AddControl(std::make_unique<TBitBtn>());
    form.CreateWindowHandle();
    id = form.Window()->Id();
    root = &form.Accessible();
    EXPECT_EQ(window_.headless().WindowState(id).accessible_root, root);
  }
  const platform::HeadlessWindowState& state = window_.headless().WindowState(id);
  EXPECT_TRUE(state.destroyed);
  EXPECT_EQ(state.accessible_root, nullptr);
  // After destruction the window is marked destroyed and its root is null. The two root changes
  // are the root being set when the handle was made and cleared when the form went, with no
  // others.
  EXPECT_EQ(state.accessible_root_changes, 2);
}

TEST(TextOffsetsTest, CountCharactersNotBytes) {
  // The text is 11 bytes. Byte 3 begins the third character, so it maps to character 2. Offsets
  // past the end clamp to 5 characters. Character 3 starts at byte 6 (1 + 2 + 3), and character 5
  // is the text's size.
  const std::string text = "a\u00E9\u20AC\U0001F600b";  // 1, 2, 3, 4 and 1 bytes
  EXPECT_EQ(CharacterCount(text), 5);
  EXPECT_EQ(CharacterOffset(text, 3), 2);
  EXPECT_EQ(CharacterOffset(text, 100), 5);
  EXPECT_EQ(ByteOffset(text, 0), 0u);
  EXPECT_EQ(ByteOffset(text, 3), 6u);
  EXPECT_EQ(ByteOffset(text, 5), text.size());
  // A stray byte counts as one character.
  EXPECT_EQ(CharacterCount("\x80x"), 2);
}

}  // namespace
}  // namespace ui
