/*
 * Checks how a TForm paints its controls into its platform window and routes mouse, keyboard and
 * focus events to them. It uses Probe, a control that fills its bounds with one colour and appends
 * each event it receives to a shared log. FormTest owns the harness, a 100 x 80 form and the log.
 * Tests add probes, call Open to create and show the window, push events into the headless
 * platform and call Process to dispatch them and paint. Assertions then read the log, the form's
 * focus and capture, and the frames the headless window was given.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_harness.h"
#include "ui/image.h"

namespace ui {
namespace {

using graphics::Color;
using graphics::Rect;
using graphics::Rgb;
using platform::Key;
using platform::MouseButton;
using testing_support::AppHarness;

// kFace is the background colour the form shows wherever no control paints.
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 255, 0);
constexpr Color kFace = Rgb(240, 240, 240);

// A control that fills itself with one colour and writes down what reaches it.
class Probe : public TControl {
 public:
  // The log is held by reference; it belongs to the test and is shared by every probe, so entries
  // from several controls interleave in event order.
  Probe(std::string name, Color color, std::vector<std::string>& log) : color_(color), log_(log) {
    SetName(std::move(name));
  }

  // Returned by CanFocus, letting each test choose which probes take part in focus moves.
  bool focusable = false;
  // The keys KeyDown says it used: none, the arrow keys, or every key.
  enum class Uses { kNoKeys, kArrows, kAllKeys } uses = Uses::kNoKeys;
  bool text_cursor = false;
  // The canvas clip at the last paint, showing which part of the form that paint was limited to.
  Rect last_clip;
  // Counts Paint calls, so tests can tell a repaint apart from a mere presentation of the frame.
  int paints = 0;

  void SetColor(Color color) { color_ = color; }

  bool CanFocus() const override { return focusable; }
  platform::Cursor CursorAt(int, int) const override {
    return text_cursor ? platform::Cursor::kIBeam : platform::Cursor::kArrow;
  }
  // Fills the whole bounds in form coordinates; the canvas clip decides which of those pixels
  // actually change.
  void Paint(graphics::Canvas& canvas) override {
    ++paints;
    last_clip = canvas.Clip();
    canvas.FillRect(BoundsRect(), color_);
  }
  // Coordinates are relative to the control: a press at 35,35 on a control at 30,30 logs 5,5.
  // takes_focus is logged so tests see whether the press also moved the focus.
  void MouseDown(const MouseEvent& e) override {
    Log(e.takes_focus ? "down taking the focus" : "down", e);
  }
  void MouseUp(const MouseEvent& e) override { Log("up", e); }
  void MouseMove(const MouseEvent& e) override {
    Log("move", e);
    // Every move marks the control for repaint, which the test on coalesced painting relies on.
    Invalidate();
  }
  void MouseEnter() override { log_.push_back(Name() + " enter"); }
  void MouseLeave() override { log_.push_back(Name() + " leave"); }
  void CaptureLost() override { log_.push_back(Name() + " capture lost"); }
  // The result says whether the key was used; an unused Tab, arrow or Alt+F4 is then acted on by
  // the form. With kArrows, Up returns true and Tab false.
  bool KeyDown(const KeyEvent& e) override {
    log_.push_back(Name() + " key " + std::to_string(static_cast<int>(e.key)));
    const bool arrow =
        e.key == Key::kLeft || e.key == Key::kRight || e.key == Key::kUp || e.key == Key::kDown;
    return uses == Uses::kAllKeys || (uses == Uses::kArrows && arrow);
  }
  void KeyUp(const KeyEvent& e) override {
    log_.push_back(Name() + " key up " + std::to_string(static_cast<int>(e.key)));
  }
  void TextInput(const std::string& text) override { log_.push_back(Name() + " text " + text); }
  void FocusEnter(FocusReason reason) override {
    log_.push_back(Name() + " focus " + std::to_string(static_cast<int>(reason)));
  }
  void FocusExit() override { log_.push_back(Name() + " blur"); }

 private:
  void Log(const char* what, const MouseEvent& e) {
    log_.push_back(Name() + " " + what + " " + std::to_string(e.x) + "," + std::to_string(e.y));
  }

  Color color_;
  std::vector<std::string>& log_;
};

// Gives the same number that FocusEnter writes into the log.
std::string Reason(FocusReason reason) { return std::to_string(static_cast<int>(reason)); }

// A 100 x 80 window with controls added by each test.
class FormTest : public ::testing::Test {
 protected:
  // harness_ is declared before form_, so the application exists when the form is built from it.
  FormTest() : form_(*harness_.app) { form_.SetClientSize(100, 80); }

  // The form takes ownership of the probe; later additions lie on top, both when painting and when
  // finding the control under the pointer.
  Probe* Add(const std::string& name, Color color, Rect bounds) {
    auto probe = std::make_unique<Probe>(name, color, log_);
    probe->SetBounds(bounds);
    return static_cast<Probe*>(form_.AddControl(std::move(probe)));
  }

  // Makes the window, shows it and handles what that sets off.
  void Open() {
    form_.CreateWindowHandle();
    form_.Show();
    harness_.app->ProcessMessages();
    // Clearing after the window is shown drops the entries that showing and activation produce,
    // such as the first focus, so tests see only their own events.
    log_.clear();
  }

  bool Logged(const std::string& entry) const {
    return std::find(log_.begin(), log_.end(), entry) != log_.end();
  }
  platform::WindowId Id() const { return form_.Window()->Id(); }
  const platform::HeadlessWindowState& State() { return harness_.headless().WindowState(Id()); }
  Color FramePixel(int x, int y) {
    // Frames are row-major: in a 100-wide frame, pixel 15,15 sits at 15 * 100 + 15 = 1515.
    return State().frame[static_cast<std::size_t>(y) * State().frame_width + x];
  }
  void Process() { harness_.app->ProcessMessages(); }

  AppHarness harness_;
  TForm form_;
  std::vector<std::string> log_;
};

TEST_F(FormTest, PaintsBackgroundThenControlsInOrderAndEmptyPictureBoxesShowWhatIsBeneath) {
  Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Add("b", kBlue, Rect::FromSize(30, 30, 40, 40));
  // The picture box overlaps both a and b and, being added last, would lie on top if it drew
  // anything.
  auto image = std::make_unique<TImage>();
  image->SetBounds(Rect::FromSize(35, 35, 20, 20));
  image->SetStretch(true);
  form_.AddControl(std::move(image));
  Open();

  // Opening yields exactly one presented frame, the size of the client area.
  EXPECT_EQ(State().frame_count, 1);
  EXPECT_EQ(State().frame_width, 100);
  EXPECT_EQ(State().frame_height, 80);
  EXPECT_EQ(FramePixel(5, 5), kFace);
  EXPECT_EQ(FramePixel(15, 15), kRed);
  EXPECT_EQ(FramePixel(32, 32), kBlue);  // b lies over a
  EXPECT_EQ(FramePixel(40, 40), kBlue);  // the empty picture box draws nothing
  EXPECT_EQ(FramePixel(99, 79), kFace);
}

TEST_F(FormTest, DrawsStraightIntoTheWindowsOwnPixels) {
  Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Open();
  const std::optional<platform::PixelBuffer> pixels = form_.Window()->Pixels();
  ASSERT_TRUE(pixels.has_value());
  // Equal pointers mean the form's canvas is the window's pixel buffer itself, not a copy of it.
  EXPECT_EQ(form_.Canvas().Data(), pixels->pixels);
  EXPECT_EQ(pixels->pixels[15 * 100 + 15], kRed);
  EXPECT_EQ(pixels->pixels[5 * 100 + 5], kFace);
  EXPECT_EQ(FramePixel(15, 15), kRed);
}

TEST_F(FormTest, PixelsTheWindowMadeAnewArePaintedWhole) {
  Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Open();
  // There and back before the form paints: the window's pixels are new, blank and of the
  // size they had before.
  harness_.headless().ResizeByUser(Id(), 60, 50);
  harness_.headless().ResizeByUser(Id(), 100, 80);
  Process();
  // Every pixel checked, corners included, shows painted content, so the new buffer was painted
  // whole and not only where something was marked.
  EXPECT_EQ(State().frame_width, 100);
  EXPECT_EQ(FramePixel(0, 0), kFace);
  EXPECT_EQ(FramePixel(99, 79), kFace);
  EXPECT_EQ(FramePixel(15, 15), kRed);
}

// The frames (width and pixels) a form shows through one session of painting and
// resizing, drawn into the window's own pixels or into a canvas of the form's own.
std::vector<std::pair<int, std::vector<Color>>> FramesOfASession(bool window_keeps_pixels) {
  AppHarness harness;
  // Each call builds its own harness, so the two sessions share no state.
  harness.headless().SetWindowsKeepPixels(window_keeps_pixels);
  std::vector<std::string> log;
  TForm form(*harness.app);
  form.SetClientSize(100, 80);
  auto* a = static_cast<Probe*>(form.AddControl(std::make_unique<Probe>("a", kRed, log)));
  a->SetBounds(Rect::FromSize(10, 10, 40, 40));
  auto* b = static_cast<Probe*>(form.AddControl(std::make_unique<Probe>("b", kBlue, log)));
  // b spans 70..130 by 50..80, past the 100 x 80 client area, so part of it appears only once the
  // window grows.
  b->SetBounds(Rect::FromSize(70, 50, 60, 30));
  form.CreateWindowHandle();
  form.Show();
  const platform::WindowId id = form.Window()->Id();
  // One entry per Process: after showing, after a partial invalidation, after shrinking, after
  // growing with b recoloured, and after a resize made by the program, five in all.
  std::vector<std::pair<int, std::vector<Color>>> frames;
  const auto process = [&] {
    harness.app->ProcessMessages();
    const platform::HeadlessWindowState& state = harness.headless().WindowState(id);
    frames.emplace_back(state.frame_width, state.frame);
  };
  process();
  a->SetColor(kGreen);
  form.InvalidateRect(Rect::FromSize(5, 5, 15, 15));
  process();
  harness.headless().ResizeByUser(id, 60, 50);
  process();
  // b is recoloured without being marked, so its new colour shows only where growing makes the
  // form paint it.
  b->SetColor(kRed);
  harness.headless().ResizeByUser(id, 140, 90);
  process();
  form.SetClientSize(90, 70);
  process();
  return frames;
}

TEST(FormPixelsTest, WindowsWithAndWithoutPixelsOfTheirOwnShowTheSameFrames) {
  const auto in_place = FramesOfASession(true);
  const auto copied = FramesOfASession(false);
  ASSERT_EQ(in_place.size(), 5u);
  EXPECT_EQ(in_place[3].first, 140);
  EXPECT_EQ(in_place[3].second[75 * 140 + 100], kRed);  // b, repainted in its new colour
  for (std::size_t i = 0; i < in_place.size(); ++i) {
    EXPECT_EQ(in_place[i].first, copied[i].first) << "frame " << i;
    // Compared with == inside EXPECT_TRUE, so a mismatch reports only the frame index instead of
    // printing whole frames.
    EXPECT_TRUE(in_place[i].second == copied[i].second) << "frame " << i;
  }
}

TEST_F(FormTest, RepaintsOnlyTheMarkedAreaEachControlClippedToIt) {
  Probe* a = Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Probe* b = Add("b", kBlue, Rect::FromSize(60, 10, 20, 20));
  Open();
  const int b_paints = b->paints;

  a->SetColor(kGreen);
  // The marked area spans 5..20 on both axes; meeting a's 10..50 it leaves a clip at 10,10 of size
  // 10 x 10, while b at 60..80 lies outside it.
  form_.InvalidateRect(Rect::FromSize(5, 5, 15, 15));
  Process();
  EXPECT_EQ(State().frame_count, 2);
  EXPECT_EQ(a->last_clip, Rect::FromSize(10, 10, 10, 10));
  EXPECT_EQ(b->paints, b_paints);         // b doesn't meet the area
  EXPECT_EQ(FramePixel(12, 12), kGreen);  // inside the area
  EXPECT_EQ(FramePixel(25, 25), kRed);    // a, outside the area: left as it was
  EXPECT_EQ(FramePixel(6, 6), kFace);
}

TEST_F(FormTest, PaintsOnceAfterTheQueueIsDrainedAndNotAtAllWhenNothingIsMarked) {
  Probe* a = Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Open();
  const int paints = a->paints;
  for (int i = 0; i < 5; ++i) harness_.headless().PushMouseMove(Id(), 20 + i, 20);
  // Every move marks the control; the five marks make one paint.
  Process();
  EXPECT_EQ(a->paints, paints + 1);
  EXPECT_EQ(State().frame_count, 2);
  // Nothing is marked any more, so this drain neither paints nor presents.
  Process();
  EXPECT_EQ(a->paints, paints + 1);
  EXPECT_EQ(State().frame_count, 2);
  // An exposure presents the canvas again without painting it.
  platform::Event exposed;
  exposed.type = platform::Event::Type::kExposed;
  exposed.window = Id();
  harness_.headless().Push(exposed);
  Process();
  EXPECT_EQ(a->paints, paints + 1);
  EXPECT_EQ(State().frame_count, 3);
}

TEST_F(FormTest, MouseGoesToTheTopmostControlThatTakesItAndStaysWhileAButtonIsHeld) {
  Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Add("b", kBlue, Rect::FromSize(30, 30, 40, 40));
  auto image = std::make_unique<TImage>();
  image->SetBounds(Rect::FromSize(0, 0, 100, 80));  // over everything, transparent to the mouse
  form_.AddControl(std::move(image));
  Open();
  auto& h = harness_.headless();

  // At 15,15 only a is under the pointer; at 35,35 both are, and b, added later, is on top, so a
  // is left and b entered. The press captures b, which keeps getting moves after the pointer
  // leaves it, in its own coordinates: 12 - 30 = -18. The release ends the capture and a is
  // entered; 90,70 lies outside both.
  h.PushMouseMove(Id(), 15, 15);
  h.PushMouseMove(Id(), 35, 35);
  h.PushMouseDown(Id(), 35, 35);
  h.PushMouseMove(Id(), 12, 12);  // off b, over a: b keeps the mouse, but a isn't entered
  h.PushMouseUp(Id(), 12, 12);    // the release reaches b, then a is under the pointer
  h.PushMouseMove(Id(), 90, 70);
  Process();
  EXPECT_EQ(log_, (std::vector<std::string>{"a enter", "a move 5,5", "a leave", "b enter",
                                            "b move 5,5", "b down 5,5", "b leave", "b move -18,-18",
                                            "b up -18,-18", "a enter", "a leave"}));
  EXPECT_EQ(form_.CaptureControl(), nullptr);
}

TEST_F(FormTest, LosingTheFocusWithAButtonHeldEndsTheCapture) {
  Add("a", kRed, Rect::FromSize(10, 10, 40, 40));
  Open();
  harness_.headless().PushMouseDown(Id(), 20, 20);
  Process();
  EXPECT_EQ(form_.CaptureControl(), form_.Controls()[0].get());
  // Deactivating while the button is down must end the capture and call CaptureLost, whatever the
  // release that follows.
  harness_.headless().DeactivateByUser();
  harness_.headless().PushMouseUp(Id(), 20, 20);
  Process();
  EXPECT_EQ(form_.CaptureControl(), nullptr);
  EXPECT_TRUE(Logged("a capture lost"));
}

TEST_F(FormTest, PointerTakesTheShapeOfTheControlUnderItOrHoldingTheMouse) {
  Probe* text = Add("text", kRed, Rect::FromSize(10, 10, 20, 20));
  text->text_cursor = true;
  Add("plain", kBlue, Rect::FromSize(50, 10, 20, 20));
  Open();
  auto& h = harness_.headless();
  // Runs a script of pushed events, dispatches them and reads the pointer shape the window is left
  // with.
  const auto cursor_after = [&](std::function<void()> script) {
    script();
    Process();
    return State().cursor;
  };
  using platform::Cursor;
  EXPECT_EQ(cursor_after([&] { h.PushMouseMove(Id(), 15, 15); }), Cursor::kIBeam);
  EXPECT_EQ(cursor_after([&] { h.PushMouseMove(Id(), 55, 15); }), Cursor::kArrow);
  EXPECT_EQ(cursor_after([&] { h.PushMouseMove(Id(), 15, 15); }), Cursor::kIBeam);
  // Held: the control keeps its shape wherever the pointer goes, until the release.
  EXPECT_EQ(cursor_after([&] {
              h.PushMouseDown(Id(), 15, 15);
              h.PushMouseMove(Id(), 55, 15);
            }),
            Cursor::kIBeam);
  // The release over plain ends the capture, so plain's arrow applies.
  EXPECT_EQ(cursor_after([&] { h.PushMouseUp(Id(), 55, 15); }), Cursor::kArrow);
}

class FocusTest : public FormTest {
 protected:
  void SetUp() override {
    second_ = Add("second", kRed, Rect::FromSize(0, 0, 10, 10));
    second_->focusable = true;
    second_->SetTabOrder(1);
    Add("plain", kRed, Rect::FromSize(10, 0, 10, 10));  // can't take the focus
    first_ = Add("first", kRed, Rect::FromSize(20, 0, 10, 10));
    first_->focusable = true;
    first_->SetTabOrder(0);
    arrows_ = Add("arrows", kRed, Rect::FromSize(30, 0, 10, 10));
    arrows_->focusable = true;
    arrows_->uses = Probe::Uses::kArrows;
    arrows_->SetTabOrder(2);
  }

  // Moves the focus by key and gives back the control that has it.
  TControl* AfterKey(Key key, std::uint8_t modifiers = 0) {
    harness_.headless().PushKey(key, modifiers);
    Process();
    return form_.FocusedControl();
  }

  Probe* first_ = nullptr;
  Probe* second_ = nullptr;
  Probe* arrows_ = nullptr;
};

TEST_F(FocusTest, FirstActivationFocusesTheFirstControlInTabOrder) {
  form_.CreateWindowHandle();
  form_.Show();
  Process();
  // Without Open the log keeps the activation's entry, and it must be the only one.
  EXPECT_EQ(form_.FocusedControl(), first_);
  EXPECT_EQ(log_, (std::vector<std::string>{"first focus " + Reason(FocusReason::kActivation)}));
}

TEST_F(FocusTest, TabAndShiftTabWalkTheTabOrderBothWaysWrapping) {
  Open();
  EXPECT_EQ(AfterKey(Key::kTab), second_);
  EXPECT_EQ(AfterKey(Key::kTab), arrows_);
  // Tab from the last control in tab order wraps to the first.
  EXPECT_EQ(AfterKey(Key::kTab), first_);
  EXPECT_EQ(AfterKey(Key::kTab, platform::kShift), arrows_);
  EXPECT_EQ(AfterKey(Key::kTab, platform::kShift), second_);
  EXPECT_TRUE(Logged("second focus " + Reason(FocusReason::kBackTab)));
  // With Ctrl or Alt, Tab is an ordinary key for the focused control.
  EXPECT_EQ(AfterKey(Key::kTab, platform::kCtrl), second_);
  EXPECT_EQ(AfterKey(Key::kTab, platform::kAlt), second_);
  // The focused control took Ctrl+Tab and Alt+Tab itself; its last entry is the release of the
  // Tab.
  EXPECT_EQ(log_.back(), "second key up " + std::to_string(static_cast<int>(Key::kTab)));
}

TEST_F(FocusTest, ArrowKeysMoveTheFocusUnlessTheFocusedControlUsesThem) {
  Open();
  EXPECT_EQ(AfterKey(Key::kRight), second_);  // Right and Down: the next control
  EXPECT_TRUE(Logged("second focus " + Reason(FocusReason::kArrowKey)));
  EXPECT_EQ(AfterKey(Key::kLeft), first_);
  EXPECT_EQ(AfterKey(Key::kUp), arrows_);  // Left and Up: the previous, wrapping
  // The control that wants arrows gets them; they move nothing.
  log_.clear();
  for (Key key : {Key::kUp, Key::kDown, Key::kLeft, Key::kRight}) {
    EXPECT_EQ(AfterKey(key), arrows_);
  }
  EXPECT_EQ(log_.size(), 8u);  // four downs and four ups
  EXPECT_EQ(log_.front(), "arrows key " + std::to_string(static_cast<int>(Key::kUp)));
  // Tab still moves away from a control that claims only arrows.
  EXPECT_EQ(AfterKey(Key::kTab), first_);
  EXPECT_EQ(AfterKey(Key::kDown), second_);
}

TEST_F(FocusTest, ALeftPressGivesTheFocusToAControlThatCanTakeItBeforeThePressArrives) {
  const std::string mouse = Reason(FocusReason::kMouse);
  const struct {
    const char* name;
    int x;
    MouseButton button;
    TControl* focused_after;
    std::vector<std::string> log;
  } cases[] = {
      {"left on another control",
       5,
       MouseButton::kLeft,
       second_,
       {"second enter", "first blur", "second focus " + mouse, "second down taking the focus 5,5"}},
      {"left on the focused control",
       25,
       MouseButton::kLeft,
       first_,
       {"first enter", "first down 5,5"}},
      {"left on a control that can't take the focus",
       15,
       MouseButton::kLeft,
       first_,
       {"plain enter", "plain down 5,5"}},
      {"right on another control",
       5,
       MouseButton::kRight,
       first_,
       {"second enter", "second down 5,5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with first focused and, through Open, a cleared log. The press lands at y
    // 5, so x 5 hits second, 15 plain and 25 first; a left press moves the focus before MouseDown
    // arrives, which then reports takes_focus.
    form_.SetFocusedControl(first_, FocusReason::kOther);
    Open();
    harness_.headless().PushMouseDown(Id(), c.x, 5, c.button);
    Process();
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(form_.FocusedControl(), c.focused_after);
    // Releasing and moving off every control ends the capture and leaves the pointer outside
    // before the next case.
    harness_.headless().PushMouseUp(Id(), c.x, 5, c.button);
    harness_.headless().PushMouseMove(Id(), 90, 70);
    Process();
  }
}

TEST_F(FocusTest, KeysTheFocusedControlUsesNeitherMoveTheFocusNorCloseTheWindow) {
  Open();
  // first now claims every key, so none of them reaches the form's navigation or its closing.
  first_->uses = Probe::Uses::kAllKeys;
  const struct {
    Key key;
    std::uint8_t modifiers;
  } keys[] = {{Key::kTab, 0},
              {Key::kTab, platform::kShift},
              {Key::kRight, 0},
              {Key::kUp, 0},
              {Key::kF4, platform::kAlt}};
  for (const auto& k : keys) EXPECT_EQ(AfterKey(k.key, k.modifiers), first_);
  EXPECT_TRUE(form_.Visible());
  // The same keys left unused act on the window.
  first_->uses = Probe::Uses::kNoKeys;
  EXPECT_EQ(AfterKey(Key::kTab), second_);
  // Alt+F4 left unused hides the form.
  AfterKey(Key::kF4, platform::kAlt);
  EXPECT_FALSE(form_.Visible());
}

TEST_F(FocusTest, KeysAndTextGoToTheFocusedControlOnly) {
  Open();
  // Return and the text both reach first, the focused control, and no other probe logs anything.
  harness_.headless().PushKey(Key::kReturn);
  harness_.headless().PushText("7");
  Process();
  const std::string enter = std::to_string(static_cast<int>(Key::kReturn));
  EXPECT_EQ(log_, (std::vector<std::string>{"first key " + enter, "first key up " + enter,
                                            "first text 7"}));
}

TEST_F(FocusTest, ReactivationGivesTheFocusBackToTheControlThatHadIt) {
  Open();
  AfterKey(Key::kTab);
  ASSERT_EQ(form_.FocusedControl(), second_);
  log_.clear();
  // Deactivation blurs second and clears the focused control, yet the form remembers second for
  // the next activation.
  harness_.headless().DeactivateByUser();
  Process();
  EXPECT_EQ(form_.FocusedControl(), nullptr);
  EXPECT_FALSE(form_.Active());
  form_.Window()->Raise();
  Process();
  EXPECT_EQ(form_.FocusedControl(), second_);
  EXPECT_EQ(log_, (std::vector<std::string>{"second blur",
                                            "second focus " + Reason(FocusReason::kActivation)}));
}

TEST_F(FormTest, ResizingMovesNothingAndCutsOffWhatDoesNotFit) {
  Probe* a = Add("a", kRed, Rect::FromSize(40, 30, 40, 40));
  Open();
  // a spans 40..80 by 30..70; shrinking to 60 x 50 cuts it off at the edge but leaves its bounds,
  // so 59,49 is still red. After growing, 79,69 is a's last pixel and 80,70 is background, since
  // bounds exclude their right and bottom edges.
  harness_.headless().ResizeByUser(Id(), 60, 50);
  Process();
  EXPECT_EQ(form_.ClientWidth(), 60);
  EXPECT_EQ(State().frame_width, 60);
  EXPECT_EQ(State().frame_height, 50);
  EXPECT_EQ(a->BoundsRect(), Rect::FromSize(40, 30, 40, 40));
  EXPECT_EQ(FramePixel(59, 49), kRed);
  harness_.headless().ResizeByUser(Id(), 200, 150);
  Process();
  EXPECT_EQ(a->BoundsRect(), Rect::FromSize(40, 30, 40, 40));
  EXPECT_EQ(FramePixel(79, 69), kRed);
  EXPECT_EQ(FramePixel(80, 70), kFace);
  EXPECT_EQ(FramePixel(199, 149), kFace);
}

}  // namespace
}  // namespace ui
