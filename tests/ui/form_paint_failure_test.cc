// What a form does when drawing fails: a control that can't paint itself, a window too
// large to be drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_harness.h"
#include "base/exception.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace ui {
namespace {

using graphics::Color;
using graphics::Rect;
using graphics::Rgb;
using testing_support::AppHarness;
using testing_support::OpenBox;

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 255, 0);
constexpr Color kYellow = Rgb(255, 255, 0);
constexpr Color kFace = Rgb(240, 240, 240);

// A control that fills itself with one colour, or, told to fail, fills its top half and
// then fails as a picture box does when the memory to draw its picture can't be had.
class Swatch : public TControl {
 public:
  Swatch(Color color, Rect bounds) : color_(color) { SetBounds(bounds); }

  bool fail = false;
  int mouse_downs = 0;

  void Paint(graphics::Canvas& canvas) override {
    if (!fail) {
      canvas.FillRect(BoundsRect(), color_);
      return;
    }
    Rect top = BoundsRect();
    top.bottom = top.top + top.Height() / 2;
    canvas.FillRect(top, color_);
    throw base::EOutOfMemory("Not enough memory to draw the picture");
  }
  void MouseDown(const MouseEvent&) override { ++mouse_downs; }

 private:
  Color color_;
};

// A shown form on a headless desktop whose failure boxes are answered as they come, with
// a record of what they said.
class FormPaintFailureTest : public ::testing::Test {
 protected:
  FormPaintFailureTest() : form_(app()) {
    form_.SetClientSize(100, 80);
    // Every failure box is answered on the loop's next pass.
    app().StartTimer(1, 1, [this] {
      // Boxes may come at the same address one after the other; their windows differ.
      MessageBox* box = OpenBox(app());
      if (box == nullptr || box->Window() == nullptr || box->Window()->Id() == answered_) return;
      answered_ = box->Window()->Id();
      reports_.push_back(box->Text());
      harness_.headless().PushKey(platform::Key::kEscape);
    });
  }

  TApplication& app() { return *harness_.app; }
  Swatch* Add(Color color, Rect bounds) {
    return static_cast<Swatch*>(form_.AddControl(std::make_unique<Swatch>(color, bounds)));
  }
  void Open() {
    form_.CreateWindowHandle();
    form_.Show();
    Process();
  }
  void Process() { app().ProcessMessages(); }
  platform::WindowId Id() const { return form_.Window()->Id(); }
  const platform::HeadlessWindowState& State() { return harness_.headless().WindowState(Id()); }
  Color FramePixel(int x, int y) {
    return State().frame[static_cast<std::size_t>(y) * State().frame_width + x];
  }

  AppHarness harness_;
  TForm form_;
  std::vector<std::string> reports_;
  platform::WindowId answered_ = 0;
};

TEST_F(FormPaintFailureTest, AControlThatCannotPaintShowsWhatIsBeneathItAndTheOthersArePainted) {
  Add(kRed, Rect::FromSize(0, 0, 60, 60));
  Swatch* picture = Add(kBlue, Rect::FromSize(20, 20, 40, 40));
  Add(kGreen, Rect::FromSize(50, 50, 30, 20));  // partly over the failing one
  Add(kYellow, Rect::FromSize(70, 0, 20, 20));
  picture->fail = true;
  Open();

  EXPECT_EQ(reports_, std::vector<std::string>{"Not enough memory to draw the picture."});
  ASSERT_EQ(State().frame_width, 100);
  EXPECT_EQ(FramePixel(10, 10), kRed);
  EXPECT_EQ(FramePixel(30, 25), kRed);  // where the failing one had begun to draw
  EXPECT_EQ(FramePixel(30, 45), kRed);
  EXPECT_EQ(FramePixel(55, 55), kGreen);
  EXPECT_EQ(FramePixel(75, 65), kGreen);
  EXPECT_EQ(FramePixel(80, 10), kYellow);
  EXPECT_EQ(FramePixel(95, 75), kFace);

  // Once it can draw again, a mark shows it.
  picture->fail = false;
  picture->Invalidate();
  Process();
  EXPECT_EQ(FramePixel(30, 45), kBlue);
  EXPECT_EQ(FramePixel(55, 55), kGreen);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(FormPaintFailureTest, AWindowTooLargeToDrawIsReportedOncePerSizeAndDrawnAgainWhenItCanBe) {
  // Large enough for a failure box, too small for the larger sizes below.
  harness_.headless().SetDrawablePixelLimit(100'000);
  Swatch* swatch = Add(kRed, Rect::FromSize(10, 10, 40, 40));
  Open();
  ASSERT_EQ(State().frame_width, 100);
  ::testing::internal::CaptureStderr();

  harness_.headless().ResizeByUser(Id(), 400, 300);
  Process();
  EXPECT_EQ(reports_, std::vector<std::string>{"Cannot draw the window: Out of memory."});
  // More marks, exposures and passes of the loop at the same size: nothing more to say.
  form_.InvalidateAll();
  Process();
  platform::Event exposed;
  exposed.type = platform::Event::Type::kExposed;
  exposed.window = Id();
  harness_.headless().Push(exposed);
  Process();
  Process();
  EXPECT_EQ(reports_.size(), 1u);
  // The window goes on working meanwhile.
  harness_.headless().PushClick(Id(), 20, 20);
  Process();
  EXPECT_EQ(swatch->mouse_downs, 1);

  // Another size that can't be drawn is another report.
  harness_.headless().ResizeByUser(Id(), 500, 300);
  Process();
  Process();
  EXPECT_EQ(reports_.size(), 2u);

  // A size that can be drawn is drawn whole.
  harness_.headless().ResizeByUser(Id(), 150, 120);
  Process();
  EXPECT_EQ(reports_.size(), 2u);
  ASSERT_EQ(State().frame_width, 150);
  ASSERT_EQ(State().frame_height, 120);
  EXPECT_EQ(FramePixel(20, 20), kRed);
  EXPECT_EQ(FramePixel(140, 110), kFace);

  // And back to a size that was too large before: it is tried, and reported, anew.
  harness_.headless().ResizeByUser(Id(), 400, 300);
  Process();
  Process();
  EXPECT_EQ(reports_.size(), 3u);
  // No failure went past the boxes to the standard error stream.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace ui
