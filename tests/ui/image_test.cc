/*
 * Tests TImage painting with no picture and with a stretched picture, and where DestRect puts a 2
 * x 2 picture for each mix of stretch, proportional and center. It also checks that loading a
 * picture marks the form's dirty rectangle without drawing, that a failed load marks nothing, that
 * auto size takes the picture's size, and that the control takes neither the focus nor the mouse.
 */
#include "ui/image.h"

#include <gtest/gtest.h>

#include "control_window.h"
#include "test_form.h"

namespace ui {
namespace {

using graphics::Rect;
using graphics::Rgb;
using testing_support::ControlWindow;
using testing_support::PictureBlock;

constexpr graphics::Color kRed = Rgb(255, 0, 0);
constexpr graphics::Color kGreen = Rgb(0, 255, 0);
constexpr graphics::Color kBlue = Rgb(0, 0, 255);
constexpr graphics::Color kWhite = Rgb(255, 255, 255);
// Each canvas starts grey, so a pixel still grey was not drawn.
constexpr graphics::Color kGrey = Rgb(50, 50, 50);

// Red, green / blue, white.
std::vector<std::uint8_t> FourColours() {
  return PictureBlock(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
}

TEST(TImageTest, EmptyBoxDrawsNothing) {
  TImage image;
  // A 4 x 4 box with stretch on but no picture: all 64 canvas pixels must keep the grey.
  image.SetBounds(Rect::FromSize(2, 2, 4, 4));
  image.SetStretch(true);
  graphics::Canvas canvas(8, 8, kGrey);
  image.Paint(canvas);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.Pixel(x, y), kGrey) << x << "," << y;
  }
}

TEST(TImageTest, StretchedPictureFillsTheWholeBoxAndNothingElse) {
  TImage image;
  // The box covers x 2..5 and y 2..7, so each picture pixel becomes a 2 x 3 block. Red covers x
  // 2-3, y 2-4, and (3, 4) is its bottom right corner. Green covers x 4-5, blue y 5-7, white the
  // last corner, and (1, 1) and (6, 8) lie just outside.
  image.SetBounds(Rect::FromSize(2, 2, 4, 6));
  image.SetStretch(true);
  image.Picture->LoadFromData(FourColours());
  graphics::Canvas canvas(8, 10, kGrey);
  image.Paint(canvas);
  EXPECT_EQ(canvas.Pixel(2, 2), kRed);
  EXPECT_EQ(canvas.Pixel(3, 4), kRed);
  EXPECT_EQ(canvas.Pixel(5, 2), kGreen);
  EXPECT_EQ(canvas.Pixel(2, 7), kBlue);
  EXPECT_EQ(canvas.Pixel(5, 7), kWhite);
  EXPECT_EQ(canvas.Pixel(1, 1), kGrey);
  EXPECT_EQ(canvas.Pixel(6, 8), kGrey);
}

// In an 8 x 4 box, stretch with proportional scales by min(8/2, 4/2) = 2 to 4 x 4, and centring
// puts it at x = 10 + (8 - 4) / 2 = 12. Natural size centred gives (10 + 3, 10 + 1) = (13, 11).
TEST(TImageTest, WhereThePictureGoesByStretchProportionalAndCenter) {
  const struct {
    const char* name;
    bool stretch, proportional, center;
    Rect dest;
  } cases[] = {
      // A 2 x 2 picture in a box at (10, 10) of 8 x 4.
      {"natural size at the top left", false, false, false, Rect::FromSize(10, 10, 2, 2)},
      {"natural size centred", false, false, true, Rect::FromSize(13, 11, 2, 2)},
      {"stretched", true, false, false, Rect::FromSize(10, 10, 8, 4)},
      {"stretched keeping its shape", true, true, false, Rect::FromSize(10, 10, 4, 4)},
      {"stretched keeping its shape, centred", true, true, true, Rect::FromSize(12, 10, 4, 4)},
      {"proportional without stretch never grows", false, true, false,
       Rect::FromSize(10, 10, 2, 2)},
  };
  for (const auto& c : cases) {
    TImage image;
    image.SetBounds(Rect::FromSize(10, 10, 8, 4));
    image.Picture->LoadFromData(FourColours());
    image.SetStretch(c.stretch);
    image.SetProportional(c.proportional);
    image.SetCenter(c.center);
    EXPECT_EQ(image.DestRect(), c.dest) << c.name;
  }
}

TEST(TImageTest, NewPictureMarksTheBoxForTheNextPaintWithoutDrawing) {
  ControlWindow window;
  TImage& image = window.Add<TImage>(Rect::FromSize(3, 4, 10, 10));
  window.Show();
  // The rectangle must be empty after Show, so the one seen after the load can come only from the
  // load.
  ASSERT_TRUE(window.form().DirtyRect().IsEmpty());
  const graphics::Color background = window.form().Canvas().Pixel(3, 4);
  image.Picture->LoadFromData(FourColours());
  EXPECT_EQ(window.form().DirtyRect(), Rect::FromSize(3, 4, 10, 10));
  EXPECT_EQ(window.form().Canvas().Pixel(3, 4), background);
  // Process runs the pending paint, after which the box's top left pixel no longer shows the
  // background.
  window.Process();
  EXPECT_NE(window.form().Canvas().Pixel(3, 4), background) << "drawn at the next paint";
  // A failed load changes nothing and marks nothing.
  EXPECT_ANY_THROW(image.Picture->LoadFromData(std::vector<std::uint8_t>{9, 'T', 'P', 'n', 'g'}));
  // These bytes make LoadFromData throw, and the dirty rectangle, empty after Process, must stay
  // empty.
  EXPECT_TRUE(window.form().DirtyRect().IsEmpty());
}

TEST(TImageTest, AutoSizeTakesThePicturesSize) {
  TImage image;
  // Auto size keeps the top left (5, 6) and shrinks the 50 x 50 bounds to the picture's 2 x 2.
  image.SetBounds(Rect::FromSize(5, 6, 50, 50));
  image.SetAutoSize(true);
  image.Picture->LoadFromData(FourColours());
  EXPECT_EQ(image.BoundsRect(), Rect::FromSize(5, 6, 2, 2));
}

TEST(TImageTest, NeverTakesTheFocusOrTheMouse) {
  TImage image;
  EXPECT_FALSE(image.CanFocus());
  EXPECT_FALSE(image.TakesMouseInput());
}

}  // namespace
}  // namespace ui
