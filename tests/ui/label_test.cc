#include "ui/label.h"

#include <gtest/gtest.h>

#include <vector>

#include "control_window.h"
#include "graphics/canvas.h"
#include "ui/theme.h"

namespace ui {
namespace {

using graphics::Rect;

constexpr graphics::Color kWhite = graphics::Rgb(255, 255, 255);

// The rows of `canvas` within `r` that hold any ink.
std::vector<int> InkedRows(const graphics::Canvas& canvas, const Rect& r) {
  std::vector<int> rows;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (canvas.Pixel(x, y) != kWhite) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

TEST(LabelTest, DrawsEachLineBelowTheLastInsideItsMargin) {
  testing_support::ControlWindow window;
  const Rect bounds = Rect::FromSize(10, 20, 100, 60);
  TLabel& label = window.Add<TLabel>(bounds);
  label.SetMargin(4);
  label.SetCaption("HH\n\nHH");
  graphics::Canvas canvas(200, 100, kWhite);
  canvas.SetClip(bounds);
  label.Paint(canvas);

  const int line = window.form().Font().LineHeight();
  const int first_top = bounds.top + 4;
  // The first line's ink lies within its line, the empty one has none, the third lies
  // two lines further down; nothing is drawn left of the margin.
  const std::vector<int> first = InkedRows(canvas, Rect{0, first_top, 200, first_top + line});
  const std::vector<int> empty =
      InkedRows(canvas, Rect{0, first_top + line, 200, first_top + 2 * line});
  const std::vector<int> third =
      InkedRows(canvas, Rect{0, first_top + 2 * line, 200, first_top + 3 * line});
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(empty.empty());
  ASSERT_EQ(third.size(), first.size());
  EXPECT_EQ(third.front() - first.front(), 2 * line);
  EXPECT_TRUE(InkedRows(canvas, Rect{0, 0, bounds.left + 4, 100}).empty());
  EXPECT_TRUE(InkedRows(canvas, Rect{0, 0, 200, first_top}).empty());
  EXPECT_FALSE(label.TakesMouseInput());
}

}  // namespace
}  // namespace ui
