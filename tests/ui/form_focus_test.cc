// What a form does with the focus, the mouse and the keys around its button and number
// field: the dashboard's window on the headless desktop, driven by the platform's events.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "control_window.h"
#include "marked_text.h"
#include "test_form.h"

namespace ui {
namespace {

using platform::Event;
using platform::Key;
using platform::MouseButton;
using testing_support::FormDriver;
using testing_support::Marked;
using testing_support::TTestForm;

// The dashboard's window made, shown and active, BitBtn1 focused.
class FormFocusTest : public ::testing::Test, public FormDriver {
 protected:
  // CreateForm gives form_ the application's new form, and it is shown. Processing before BitBtn1
  // and spin are read lets showing and activation finish, which leaves BitBtn1 focused at the
  // start of every test.
  FormFocusTest() {
    app().CreateForm(form_);
    form_->Show();
    Process();
    button_ = form_->BitBtn1;
    spin_ = form_->spin;
    form_->on_click = [this] { ++presses_; };
  }

  // Routes FormDriver's Id and mouse methods to the test form. It is valid only once the
  // constructor has set form_.
  const TCustomForm& DrivenForm() const override { return *form_; }

  // Processes messages after pushing the key, so everything the key caused has happened by the
  // time the test checks.
  void Press(Key key, std::uint8_t modifiers = 0) {
    headless().PushKey(key, modifiers);
    Process();
  }
  // Arrow points are the centres of the arrow rectangles, which are taken as relative to the
  // field, the same way Down and Up take their points.
  int UpArrowX() const { return Centre(spin_->UpButtonRect()).first; }
  int UpArrowY() const { return Centre(spin_->UpButtonRect()).second; }
  int DownArrowX() const { return Centre(spin_->DownButtonRect()).first; }
  int DownArrowY() const { return Centre(spin_->DownButtonRect()).second; }
  // Integer midpoint, rounding down: a rectangle from left 10 to right 25 gives x 17.
  static std::pair<int, int> Centre(const graphics::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The selection covers the whole text: it starts at 0 and ends at the byte length of the text.
  bool WholeTextSelected() const {
    return spin_->Editor().SelectionStart() == 0 &&
           spin_->Editor().SelectionEnd() == spin_->Text().size();
  }

  // These are not owned by the test. button_ and spin_ point at controls inside form_.
  TTestForm* form_ = nullptr;
  TBitBtn* button_ = nullptr;
  TSpinEdit* spin_ = nullptr;
  int presses_ = 0;
};

// Control-relative points on and off the button.
constexpr int kInX = 80, kInY = 28;
// Both points have the same y, so moving between them changes only whether the pointer is over the
// button horizontally.
constexpr int kOutX = 200, kOutY = 28;

TEST_F(FormFocusTest, APressOnTheButtonTakesTheFocusAndHoldsTheMouseUntilRelease) {
  // Tab first, so that the press has to take the focus from the field.
  Press(Key::kTab);
  ASSERT_EQ(form_->FocusedControl(), spin_);
  Down(*button_, kInX, kInY);
  EXPECT_EQ(form_->FocusedControl(), button_);
  EXPECT_EQ(form_->CaptureControl(), button_);
  EXPECT_TRUE(button_->Down());

  Move(*button_, kOutX, kOutY);
  EXPECT_FALSE(button_->Down()) << "the face shows unpressed while the pointer is off it";
  Move(*button_, kInX, kInY);
  EXPECT_TRUE(button_->Down());

  Up(*button_, kInX, kInY);
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_FALSE(button_->Down());
  EXPECT_EQ(presses_, 1);
}

TEST_F(FormFocusTest, OtherMouseButtonsNeitherFocusNorPressAndTheMouseIsFreeAfterTheRelease) {
  Press(Key::kTab);
  for (MouseButton other : {MouseButton::kRight, MouseButton::kMiddle}) {
    Down(*button_, kInX, kInY, other);
    EXPECT_EQ(form_->FocusedControl(), spin_);
    EXPECT_FALSE(button_->Down());
    Up(*button_, kInX, kInY, other);
    EXPECT_EQ(form_->CaptureControl(), nullptr);
  }
  EXPECT_EQ(presses_, 0);
}

TEST_F(FormFocusTest, AFailingHandlerLeavesNoCaptureBehind) {
  // The click handler fails, and the release is later handed to HandleEvent directly so the
  // exception reaches EXPECT_THROW. The capture and the pressed look must be cleared even though
  // the exception escapes.
  form_->on_click = [] { throw std::runtime_error("cannot open"); };
  Down(*button_, kInX, kInY);
  // Straight to the form, so that the failure reaches the test rather than the report.
  Event release;
  release.type = Event::Type::kMouseUp;
  release.window = Id();
  release.x = button_->Left() + kInX;
  release.y = button_->Top() + kInY;
  EXPECT_THROW(form_->HandleEvent(release), std::runtime_error);
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_FALSE(button_->Down());
}

TEST_F(FormFocusTest, AClickInTheFieldsTextPlacesTheCaretWithoutSelectingAll) {
  spin_->SetText("1234");
  // The width of "12" puts the click on the boundary between "2" and "3". Focus arrives by a click
  // in the text, so the caret goes there rather than the whole text being selected.
  const int x = spin_->TextRect().left + form_->Font().TextWidth("12");
  Down(*spin_, x, 10);
  EXPECT_EQ(form_->FocusedControl(), spin_);
  Up(*spin_, x, 10);
  EXPECT_EQ(Marked(spin_->Editor()), "12|34");
}

TEST_F(FormFocusTest, DraggingInTheFieldHoldsTheMouseUntilRelease) {
  Press(Key::kTab);
  spin_->SetText("1234");
  const graphics::Font& font = form_->Font();
  const int left = spin_->TextRect().left;
  // The drag starts after "1" and ends after "123". Releasing at y 40, outside the field, still
  // finishes the drag because the field holds the capture. The Shift-click at the end then keeps
  // anchor 1 and moves the caret to 4.
  Down(*spin_, left + font.TextWidth("1"), 10);
  EXPECT_EQ(form_->CaptureControl(), spin_);
  Move(*spin_, left + font.TextWidth("123"), 40);  // below the field: it keeps the mouse
  Up(*spin_, left + font.TextWidth("123"), 40);
  EXPECT_EQ(Marked(spin_->Editor()), "1^23|4");
  EXPECT_EQ(form_->CaptureControl(), nullptr);

  Down(*spin_, left + font.TextWidth("1234"), 10, MouseButton::kLeft, 1, platform::kShift);
  Up(*spin_, left + font.TextWidth("1234"), 10);
  EXPECT_EQ(Marked(spin_->Editor()), "1^234|");
}

TEST_F(FormFocusTest, AnArrowClickFromTheButtonFocusesTheFieldSelectsAllAndStepsOnce) {
  spin_->SetText("41");
  // The field starts unfocused, so this press both moves focus from the button and starts the
  // arrow. The value changes only on release, from 41 to 42, and no repeat timer is left
  // afterwards.
  Down(*spin_, UpArrowX(), UpArrowY());
  EXPECT_EQ(form_->FocusedControl(), spin_);
  EXPECT_TRUE(WholeTextSelected()) << "arriving by an arrow button selects the text";
  EXPECT_EQ(spin_->Text(), "41") << "a click steps at the release, not before";
  EXPECT_TRUE(spin_->ArrowShownPressed());
  ASSERT_NE(form_->CaptureControl(), nullptr);
  EXPECT_EQ(form_->CaptureControl()->Parent(), spin_) << "the arrow button holds the mouse";
  EXPECT_FALSE(form_->CaptureControl()->CanFocus());
  Up(*spin_, UpArrowX(), UpArrowY());
  EXPECT_EQ(spin_->Text(), "42");
  EXPECT_FALSE(spin_->ArrowShownPressed());
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_TRUE(NoTimers());
}

TEST_F(FormFocusTest, OtherMouseButtonsDoNothingToTheField) {
  spin_->SetText("12");
  for (MouseButton b : {MouseButton::kRight, MouseButton::kMiddle}) {
    // Right and middle presses in the text and on the arrow, with a second held between them in
    // case a repeat timer had started; none of this may step, focus or capture.
    Down(*spin_, 5, 10, b);
    Up(*spin_, 5, 10, b);
    Down(*spin_, UpArrowX(), UpArrowY(), b);
    Advance(1000);
    Up(*spin_, UpArrowX(), UpArrowY(), b);
  }
  EXPECT_EQ(form_->FocusedControl(), button_);
  EXPECT_EQ(spin_->Text(), "12");
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_TRUE(NoTimers());
}

TEST_F(FormFocusTest, OffTheArrowTheStepsPauseAndBackOnTheyResume) {
  Down(*spin_, UpArrowX(), UpArrowY());
  // After 450 ms held on the up arrow, the repeat has made one step. While the pointer is over the
  // text or the down arrow, the repeat timer makes no steps. Back over the up arrow, each further
  // 100 ms adds one.
  Advance(450);
  EXPECT_EQ(spin_->Text(), "1");
  Move(*spin_, 10, 10);  // over the text
  EXPECT_FALSE(spin_->ArrowShownPressed());
  Advance(300);
  EXPECT_EQ(spin_->Text(), "1");
  Move(*spin_, DownArrowX(), DownArrowY());  // the other arrow doesn't count
  Advance(200);
  EXPECT_EQ(spin_->Text(), "1");
  Move(*spin_, UpArrowX(), UpArrowY());
  EXPECT_TRUE(spin_->ArrowShownPressed());
  Advance(100);
  EXPECT_EQ(spin_->Text(), "2");
  Advance(100);
  EXPECT_EQ(spin_->Text(), "3");
  // Releasing away from the arrow ends the hold without the release step that a click makes.
  Move(*spin_, UpArrowX(), 200);  // far below the field
  Advance(20);
  Up(*spin_, UpArrowX(), 200);
  EXPECT_EQ(spin_->Text(), "3") << "released elsewhere: no step";
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  EXPECT_TRUE(NoTimers());
}

TEST_F(FormFocusTest, LosingTheFocusEndsAHeldArrowAndFreesTheMouse) {
  Down(*spin_, UpArrowX(), UpArrowY());
  // Tab takes the focus away while the arrow is held. The field must drop the capture and its
  // timer at once, so the later second of waiting and the release leave the value unchanged at
  // "0".
  Press(Key::kTab);
  EXPECT_EQ(form_->FocusedControl(), button_);
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  Advance(1000);
  Up(*spin_, UpArrowX(), UpArrowY());
  EXPECT_EQ(spin_->Text(), "0");
  EXPECT_TRUE(NoTimers());
}

TEST_F(FormFocusTest, ArrowKeysStepTheFocusedFieldAndMoveTheFocusFromTheButton) {
  // The button lets the window handle arrow keys, so Down moves the focus to the field instead of
  // stepping it. In the field, two ups and one down take 0 to 1, and Left and Right keep the focus
  // in the field.
  Press(Key::kDown);
  EXPECT_EQ(form_->FocusedControl(), spin_) << "the button leaves the arrows to the window";
  for (Key key : {Key::kUp, Key::kUp, Key::kDown, Key::kLeft, Key::kRight}) Press(key);
  EXPECT_EQ(form_->FocusedControl(), spin_) << "the field uses them itself";
  EXPECT_EQ(spin_->Text(), "1");
  Press(Key::kReturn);
  EXPECT_EQ(presses_, 0) << "the field uses Enter too";
  Press(Key::kTab);
  EXPECT_EQ(form_->FocusedControl(), button_);
}

}  // namespace
}  // namespace ui
