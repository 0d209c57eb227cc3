// The main window as its stored description builds it, scaled, and driven by scripted input.
#include <gtest/gtest.h>

#include <ostream>

#include "app_fixture.h"

namespace {

using graphics::Rect;

// One expected geometry per screen density: the form's client size, the bounds of the three image
// boxes and the button, and the spin edit's left, top and width; its height is not part of the
// row.
struct Layout {
  int pixels_per_inch;
  int client_width, client_height;
  Rect image2, image1, image3, bit_btn1;
  int spin_left, spin_top, spin_width;
};

// A row is named by its density where a failure shows it.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.pixels_per_inch << " dpi"; }

// At 96 the description's own numbers; elsewhere each edge scaled with MulDiv rounding.
const Layout kLayouts[] = {
    {96, 728, 592, Rect::FromSize(607, 96, 108, 385), Rect::FromSize(40, 96, 569, 385),
     Rect::FromSize(264, 96, 145, 89), Rect::FromSize(288, 520, 161, 57), 528, 520, 121},
    {120, 910, 740, Rect::FromSize(759, 120, 135, 481), Rect::FromSize(50, 120, 711, 481),
     Rect::FromSize(330, 120, 181, 111), Rect::FromSize(360, 650, 201, 71), 660, 650, 151},
    {144, 1092, 888, Rect::FromSize(911, 144, 162, 578), Rect::FromSize(60, 144, 854, 578),
     Rect::FromSize(396, 144, 218, 134), Rect::FromSize(432, 780, 242, 86), 792, 780, 182},
};

class LayoutTest : public MainWindowTest, public ::testing::WithParamInterface<Layout> {
 protected:
  // Runs inside SetUp after the platform exists but before TApplication and Form2 are created, so
  // the form is built at this density from the start.
  void Configure(platform::HeadlessPlatform& p) override {
    p.SetPixelsPerInch(GetParam().pixels_per_inch);
  }
};

TEST_P(LayoutTest, TheDescriptionBuildsEveryFieldAtTheDesktopsDensity) {
  const Layout& want = GetParam();
  ASSERT_NE(Form2, nullptr);
  // Exactly five controls, so an extra or missing component in the description fails here before
  // the index checks below.
  ASSERT_EQ(Form2->Controls().size(), 5u);
  // Fields bound by name, painted in the description's order.
  EXPECT_EQ(Form2->Controls()[0].get(), Form2->Image2);
  EXPECT_EQ(Form2->Controls()[1].get(), Form2->Image1);
  EXPECT_EQ(Form2->Controls()[2].get(), Form2->Image3);
  EXPECT_EQ(Form2->Controls()[3].get(), Form2->BitBtn1);
  EXPECT_EQ(Form2->Controls()[4].get(), Form2->spin);
  EXPECT_EQ(Form2->Caption(), "Form2");
  // At 120 dpi the width 728 becomes 728 * 120 / 96 = 910. Non-whole results round half up: the
  // spin width 121 * 144 / 96 = 181.5 gives 182, and Image2's left 607 * 120 / 96 = 758.75 gives
  // 759.
  EXPECT_EQ(Form2->ClientWidth(), want.client_width);
  EXPECT_EQ(Form2->ClientHeight(), want.client_height);
  EXPECT_EQ(Form2->Image2->BoundsRect(), want.image2);
  EXPECT_EQ(Form2->Image1->BoundsRect(), want.image1);
  EXPECT_EQ(Form2->Image3->BoundsRect(), want.image3);
  EXPECT_EQ(Form2->BitBtn1->BoundsRect(), want.bit_btn1);
  EXPECT_EQ(Form2->spin->Left(), want.spin_left);
  EXPECT_EQ(Form2->spin->Top(), want.spin_top);
  EXPECT_EQ(Form2->spin->Width(), want.spin_width);
  // The platform's own record of the native window must agree with the form's client size, so the
  // scaled size reached the window and not only the form's fields.
  const auto& window = platform_->WindowState(Form2->Window()->Id());
  EXPECT_EQ(window.width, want.client_width);
  EXPECT_EQ(window.height, want.client_height);
}

// Runs the test once per kLayouts row: 96, 120 and 144 pixels per inch.
INSTANTIATE_TEST_SUITE_P(Densities, LayoutTest, ::testing::ValuesIn(kLayouts));

TEST_F(MainWindowTest, StartsWithTheBuiltInPicturesAndAnEmptyVehicleBox) {
  ASSERT_NE(Form2->Image1->Picture->Graphic(), nullptr);
  ASSERT_NE(Form2->Image2->Picture->Graphic(), nullptr);
  // 153 x 103 and 170 x 566 are the sizes the artwork tests check for scene.png and modes.png.
  EXPECT_EQ(Form2->Image1->Picture->Graphic()->Width(), 153);
  EXPECT_EQ(Form2->Image1->Picture->Graphic()->Height(), 103);
  EXPECT_EQ(Form2->Image2->Picture->Graphic()->Width(), 170);
  EXPECT_EQ(Form2->Image2->Picture->Graphic()->Height(), 566);
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
  EXPECT_EQ(Form2->BitBtn1->Caption(), "BitBtn1");
  EXPECT_EQ(Form2->spin->Text(), "0");
  EXPECT_EQ(Form2->spin->Height(), 22);
  EXPECT_EQ(Form2->spin->MinValue(), 0);
  EXPECT_EQ(Form2->spin->MaxValue(), 0);
  EXPECT_EQ(application_->MainForm(), Form2);
}

TEST_F(MainWindowTest, ReturningToNinetySixRestoresTheDescription) {
  // Run processes the pending platform input and, with quit-when-exhausted set, returns when none
  // is left.
  platform_->ChangePixelsPerInch(120);
  platform_->ChangePixelsPerInch(96);
  platform_->SetQuitWhenExhausted(true);
  application_->Run();
  // The round trip must land exactly on the 96 row: Image2's left 607 goes to 759 at 120, and 759
  // * 96 / 120 = 607.2 rounds back to 607, so repeated changes must not drift.
  EXPECT_EQ(Form2->ClientWidth(), 728);
  EXPECT_EQ(Form2->ClientHeight(), 592);
  EXPECT_EQ(Form2->Image1->BoundsRect(), kLayouts[0].image1);
  EXPECT_EQ(Form2->BitBtn1->BoundsRect(), kLayouts[0].bit_btn1);
  EXPECT_EQ(Form2->FontHeight(), -11);
}

TEST_F(MainWindowTest, TabUpAndAClickShowTheVehicle) {
  PutPicture(DASHBOARD_YELLOWCAR);
  const auto window = Form2->Window()->Id();
  Form2->Show();  // typing goes to the active window
  // Tab and Up together bring the spin text from 0 to 1. The click at (368, 548) falls inside
  // BitBtn1, which starts at (288, 520) and is 161 by 57 at 96 dpi.
  platform_->PushKey(platform::Key::kTab);
  platform_->PushKey(platform::Key::kUp);
  platform_->PushClick(window, 368, 548);
  platform_->SetQuitWhenExhausted(true);
  application_->Run();
  Form2->PaintIfDirty();  // the loop ended before its next paint
  EXPECT_EQ(Form2->spin->Text(), "1");
  EXPECT_EQ(variable, 1);
  ASSERT_FALSE(Form2->Image3->Picture->Empty());
  // The box shows the vehicle over the scene in the presented frame.
  const auto& state = platform_->WindowState(window);
  ASSERT_EQ(state.frame_width, 728);
  const graphics::Bitmap& vehicle =
      static_cast<const graphics::TPngImage*>(Form2->Image3->Picture->Graphic())->AsBitmap();
  // The centre pixel of the vehicle is opaque: the frame shows its colour there.
  const int cx = 72, cy = 44;
  const graphics::Color centre = vehicle.Pixel(cx, cy);
  // The top byte holds alpha. An opaque pixel is not blended with the scene underneath, so the
  // frame must show exactly this colour.
  ASSERT_EQ(centre >> 24, 255u);
  // The frame is row-major with a stride of 728, and Image3's top-left corner is at (264, 96), so
  // the vehicle's pixel (72, 44) is at index (96 + 44) * 728 + 264 + 72.
  EXPECT_EQ(state.frame[(96 + cy) * 728 + 264 + cx], centre);
}

TEST_F(MainWindowTest, AFailedPressIsReportedInABoxTitledByTheExecutable) {
  const auto window = Form2->Window()->Id();
  Form2->Show();
  Form2->spin->SetText("1");
  // No picture is placed in the folder, so this press fails to open yellowcar.png and the
  // application shows its error box.
  platform_->PushClick(window, 368, 548);
  platform_->PushKey(platform::Key::kReturn);  // closes the box
  platform_->SetQuitWhenExhausted(true);
  application_->Run();
  // The first window is the main form, so index 1 is the box opened by the failed press.
  ASSERT_GE(platform_->WindowIds().size(), 2u);
  const auto& box = platform_->WindowState(platform_->WindowIds()[1]);
  EXPECT_EQ(box.title, "dashboard");  // from the executable /usr/bin/dashboard
  EXPECT_TRUE(box.destroyed || !box.visible) << "Enter closes the box";
  EXPECT_EQ(box.options.owner, window);
  // The number is stored before the load is tried, so it survives the failure.
  EXPECT_EQ(variable, 1);
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
  EXPECT_EQ(platform_->ActiveWindow(), window) << "the main window is active again";
}

}  // namespace
