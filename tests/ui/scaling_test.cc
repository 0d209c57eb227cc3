/*
 * Checks scaling to the desktop pixel density. MulDiv does the rounding, ScaleRect scales
 * rectangles through their edges, and forms are rescaled when created and when the density
 * changes. Layout records a TTestForm's client size, font height and control bounds. kAt96, kAt120
 * and kAt144 are the expected records, and ExpectLayout compares them field by field, tagged with
 * the density. Form tests set the density on a headless harness, create the form with CreateForm,
 * then deliver density changes by processing messages.
 */
#include "ui/scaling.h"

#include <gtest/gtest.h>

#include <climits>

#include "app_harness.h"
#include "test_form.h"

namespace ui {
namespace {

using graphics::Rect;
using testing_support::AppHarness;
using testing_support::TTestForm;

struct MulDivCase {
  int a, b, c, expected;
};

TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
  // Worked: 607·120/96 = 72840/96 = 758.75, so the nearest is 759. 5·1/2 = 2.5 rounds away from
  // zero to 3. −11·144/96 = −1584/96 = −16.5 rounds to −17.
  const MulDivCase cases[] = {
      {728, 120, 96, 910},                            // exact
      {607, 120, 96, 759},                            // 758.75
      {715, 120, 96, 894},                            // 893.75
      {409, 120, 96, 511},                            // 511.25
      {5, 1, 2, 3},                                   // 2.5 away from zero
      {-5, 1, 2, -3},                                 // -2.5 away from zero
      {5, -1, 2, -3},                                 // a negative factor
      {5, 1, -2, -3},                                 // a negative divisor
      {-5, -1, -2, -3},                               // three signs
      {-11, 120, 96, -14},                            // -13.75
      {-11, 144, 96, -17},                            // -16.5 away from zero
      {7, 1, 3, 2},                                   // 2.33
      {8, 1, 3, 3},                                   // 2.67
      {0, 120, 96, 0},     {INT_MAX, 2, 2, INT_MAX},  // the intermediate product needs 64 bits
  };
  for (const MulDivCase& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

// A zero divisor and a result beyond int's range both return −1; INT_MAX·2 and INT_MIN·2 don't fit
// in an int.
TEST(MulDivTest, SignalsDivisionByZeroAndOverflowWithMinusOne) {
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT_MIN, 2, 1), -1);
}

// ScaleRect scales the left and right edges and takes the width as their difference. At 120, edges
// 607 and 715 become 758.75→759 and 893.75→894, so the width is 135.
TEST(ScaleRectTest, ScalesEdgesSoThatTouchingRectanglesStayTouching) {
  // Image2 at 120 pixels per inch: the width comes from the scaled right edge.
  EXPECT_EQ(ScaleRect(Rect::FromSize(607, 96, 108, 385), 120, 96),
            Rect::FromSize(759, 120, 135, 481));
  // Two boxes sharing an edge at 96 share it after any scaling.
  const Rect left = Rect::FromSize(40, 96, 569, 385);
  const Rect right = Rect::FromSize(609, 96, 10, 385);
  // The shared edge at 609 goes through the same MulDiv for both boxes (761.25→761 at 120), so
  // rounding can't open a gap between them.
  for (int density : {72, 110, 120, 144, 168, 192}) {
    EXPECT_EQ(ScaleRect(left, density, 96).right, ScaleRect(right, density, 96).left) << density;
  }
}

// The window as built at a desktop density, with every control's rectangle.
struct Layout {
  int client_width, client_height, font_height;
  Rect image2, image1, image3, button;
  int spin_left, spin_top, spin_width;
};

// Only the spin control's left, top and width are recorded, not its height.
Layout LayoutOf(const TTestForm& form) {
  return {form.ClientWidth(),         form.ClientHeight(),       form.FontHeight(),
          form.Image2->BoundsRect(),  form.Image1->BoundsRect(), form.Image3->BoundsRect(),
          form.BitBtn1->BoundsRect(), form.spin->Left(),         form.spin->Top(),
          form.spin->Width()};
}

void ExpectLayout(const Layout& actual, const Layout& expected, int density) {
  SCOPED_TRACE(density);
  EXPECT_EQ(actual.client_width, expected.client_width);
  EXPECT_EQ(actual.client_height, expected.client_height);
  EXPECT_EQ(actual.font_height, expected.font_height);
  EXPECT_EQ(actual.image2, expected.image2);
  EXPECT_EQ(actual.image1, expected.image1);
  EXPECT_EQ(actual.image3, expected.image3);
  EXPECT_EQ(actual.button, expected.button);
  EXPECT_EQ(actual.spin_left, expected.spin_left);
  EXPECT_EQ(actual.spin_top, expected.spin_top);
  EXPECT_EQ(actual.spin_width, expected.spin_width);
}

// This is the layout at 96. kAt120 and kAt144 follow by MulDiv of each edge. At 120, Image1 (40,
// 96, 569, 385) gets right edge 609·1.25 = 761.25→761, left 50 and width 711, and the font height
// −11 becomes −13.75→−14.
const Layout kAt96{728,
                   592,
                   -11,
                   Rect::FromSize(607, 96, 108, 385),
                   Rect::FromSize(40, 96, 569, 385),
                   Rect::FromSize(264, 96, 145, 89),
                   Rect::FromSize(288, 520, 161, 57),
                   528,
                   520,
                   121};
const Layout kAt120{910,
                    740,
                    -14,
                    Rect::FromSize(759, 120, 135, 481),
                    Rect::FromSize(50, 120, 711, 481),
                    Rect::FromSize(330, 120, 181, 111),
                    Rect::FromSize(360, 650, 201, 71),
                    660,
                    650,
                    151};
const Layout kAt144{1092,
                    888,
                    -17,
                    Rect::FromSize(911, 144, 162, 578),
                    Rect::FromSize(60, 144, 854, 578),
                    Rect::FromSize(396, 144, 218, 134),
                    Rect::FromSize(432, 780, 242, 86),
                    792,
                    780,
                    182};

TEST(FormScalingTest, WindowIsScaledToTheDesktopDensityBeforeItIsShown) {
  const struct {
    int density;
    const Layout& expected;
  } cases[] = {{96, kAt96}, {120, kAt120}, {144, kAt144}};
  for (const auto& c : cases) {
    // Each density gets its own harness, so the form is created fresh at that density.
    AppHarness harness;
    harness.headless().SetPixelsPerInch(c.density);
    TTestForm* form = nullptr;
    harness.app->CreateForm(form);
    ExpectLayout(LayoutOf(*form), c.expected, c.density);
    // The window is made at the scaled size and stays hidden until Run shows it.
    const auto& window = harness.headless().WindowState(form->Window()->Id());
    EXPECT_EQ(window.options.width, c.expected.client_width);
    EXPECT_EQ(window.options.height, c.expected.client_height);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(form->PixelsPerInch(), c.density);
    EXPECT_EQ(form->Font().Height(), c.expected.font_height);
  }
}

TEST(FormScalingTest, ChangeOfDensityRescalesAndComingBackRestoresTheDescription) {
  const struct {
    std::vector<int> densities;  // at creation, then each change
    const Layout& expected;
  } cases[] = {
      {{120, 96}, kAt96},  {{96, 144, 96}, kAt96},       {{96, 120}, kAt120},
      {{96, 144}, kAt144}, {{96, 120, 96, 144}, kAt144}, {{120, 96, 144, 96, 120}, kAt120},
  };
  for (const auto& c : cases) {
    AppHarness harness;
    harness.headless().SetPixelsPerInch(c.densities.front());
    TTestForm* form = nullptr;
    harness.app->CreateForm(form);
    // Each change reaches the form only when messages are processed.
    for (std::size_t i = 1; i < c.densities.size(); ++i) {
      harness.headless().SetWindowPixelsPerInch(form->Window()->Id(), c.densities[i]);
      harness.app->ProcessMessages();
    }
    // Coming back to an earlier density must give that density's layout exactly; for example,
    // 96→144→96 ends at kAt96.
    ExpectLayout(LayoutOf(*form), c.expected, c.densities.back());
    const auto& window = harness.headless().WindowState(form->Window()->Id());
    // Here the window's actual size is checked, not the size it was made with.
    EXPECT_EQ(window.width, c.expected.client_width);
    EXPECT_EQ(window.height, c.expected.client_height);
  }
}

TEST(FormScalingTest, SameDensityAgainChangesNothing) {
  AppHarness harness;
  harness.headless().SetPixelsPerInch(120);
  TTestForm* form = nullptr;
  harness.app->CreateForm(form);
  // The platform density is set to what the form already has, and then a bare density notice is
  // sent. The layout must stay at kAt120.
  harness.headless().ChangePixelsPerInch(120);
  // A notice without a change: nothing to scale.
  platform::Event notice;
  notice.type = platform::Event::Type::kDensityChanged;
  notice.window = form->Window()->Id();
  harness.headless().Push(notice);
  harness.app->ProcessMessages();
  ExpectLayout(LayoutOf(*form), kAt120, 120);
}

// Windows suggests the new outer bounds with the change: the window takes them as they
// are, and only the controls and the font are scaled; back at 96 the description returns.
TEST(FormScalingTest, ChangeOfDensityWithSuggestedBoundsTakesThemInsteadOfScalingTheWindow) {
  AppHarness harness;
  TTestForm* form = nullptr;
  harness.app->CreateForm(form);
  form->Show();
  harness.app->ProcessMessages();
  const platform::WindowId id = form->Window()->Id();
  // The suggested bounds put the window at (300, 200), and its client size takes 930 by 790 as
  // given. The controls and the font match kAt120.
  harness.headless().SetWindowPixelsPerInch(id, 120, {300, 200, 930, 790});
  harness.app->ProcessMessages();
  ExpectLayout(LayoutOf(*form),
               {930, 790, kAt120.font_height, kAt120.image2, kAt120.image1, kAt120.image3,
                kAt120.button, kAt120.spin_left, kAt120.spin_top, kAt120.spin_width},
               120);
  const auto& window = harness.headless().WindowState(id);
  EXPECT_EQ(window.x, 300);
  EXPECT_EQ(window.y, 200);
  EXPECT_EQ(form->Canvas().Width(), 930);

  // These bounds carry 728 by 592, kAt96's client size, so the whole layout at 96 returns.
  harness.headless().SetWindowPixelsPerInch(id, 96, {10, 20, 728, 592});
  harness.app->ProcessMessages();
  ExpectLayout(LayoutOf(*form), kAt96, 96);
  EXPECT_EQ(form->PixelsPerInch(), 96);
}

TEST(FormScalingTest, DensityChangeScalesTheSizeTheUserGaveTheWindow) {
  AppHarness harness;
  TTestForm* form = nullptr;
  harness.app->CreateForm(form);
  form->Show();
  harness.app->ProcessMessages();
  harness.headless().ResizeByUser(form->Window()->Id(), 800, 600);
  harness.app->ProcessMessages();
  harness.headless().SetWindowPixelsPerInch(form->Window()->Id(), 120);
  harness.app->ProcessMessages();
  // The user's 800 by 600 scales by 120/96 to 1000 by 750, and the canvas follows.
  EXPECT_EQ(form->ClientWidth(), 1000);
  EXPECT_EQ(form->ClientHeight(), 750);
  EXPECT_EQ(form->Canvas().Width(), 1000);
  EXPECT_EQ(form->Canvas().Height(), 750);
}

}  // namespace
}  // namespace ui
