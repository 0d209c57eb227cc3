/*
 * Tests the canvas's plain drawing calls (rectangles, lines, the focus outline, arrows, gradients,
 * blends and rounded rectangles) along with its clip and its drawing into wrapped outside memory.
 * Most tests draw on a small white canvas and compare Picture's text rows, where any colour that
 * is neither ink nor paper shows as '?'. Rect::FromSize takes left, top, width and height, while
 * braces give left, top, right and bottom, as {-3, 2, 9, 4} cut to {0, 2, 5, 4} shows; rights and
 * bottoms are exclusive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace graphics {
namespace {

constexpr Color kPaper = Rgb(255, 255, 255);
constexpr Color kInk = Rgb(0, 0, 0);

// The canvas as rows of characters: '#' for `ink`, '.' for `paper`, '?' otherwise.
std::vector<std::string> Picture(const Canvas& canvas, Color ink = kInk, Color paper = kPaper) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.Height(); ++y) {
    std::string row;
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.Pixel(x, y);
      row += c == ink ? '#' : c == paper ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The fill spans every column from row 1 down, the clip columns 1 to 4 of rows 0 to 2, so only
// columns 1 to 4 of rows 1 and 2 are inked.
TEST(CanvasTest, FillRectStaysInsideRectClipAndCanvas) {
  Canvas canvas(6, 4, kPaper);
  {
    ClipScope clip(canvas, Rect::FromSize(1, 0, 4, 3));
    canvas.FillRect({-5, 1, 100, 100}, kInk);
  }
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"......", ".####.", ".####.", "......"}));
  EXPECT_EQ(canvas.Clip(), canvas.Bounds());  // restored by the scope
}

TEST(CanvasTest, WrappedMemoryIsDrawnIntoRowByRowAndItsPaddingLeftAlone) {
  // Three rows of four pixels, five apart; the fifth of each row is someone else's.
  constexpr Color kPadding = 0x12345678u;
  // Five Colors a row, four of them the canvas's, so the pitch is 5 * 4 = 20 bytes.
  std::vector<Color> memory(5 * 3, kPadding);
  for (int y = 0; y < 3; ++y) std::fill_n(memory.begin() + 5 * y, 4, kPaper);
  Canvas canvas;
  canvas.Wrap(memory.data(), 4, 3, 5 * 4);
  EXPECT_TRUE(canvas.IsWrapping());
  // Wraps holds only when memory, size and pitch all match.
  EXPECT_TRUE(canvas.Wraps(memory.data(), 4, 3, 5 * 4));
  EXPECT_FALSE(canvas.Wraps(memory.data(), 4, 3, 4 * 4));
  EXPECT_FALSE(canvas.Wraps(memory.data() + 1, 4, 3, 5 * 4));
  EXPECT_EQ(canvas.Data(), memory.data());
  EXPECT_EQ(canvas.PitchBytes(), 5 * 4);
  EXPECT_EQ(canvas.Clip(), Rect::FromSize(0, 0, 4, 3));

  canvas.FillRect({-1, 1, 100, 100}, kInk);
  // Rows run half-open from 0 to 3, so the line adds only (1, 0) to what the fill already inked.
  canvas.DrawVLine(1, 0, 3, kInk);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{".#..", "####", "####"}));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(memory[5 * y + 4], kPadding) << "row " << y;
  EXPECT_EQ(memory[5 * 1 + 0], kInk);

  // Pixels of its own again: the wrapped memory is no longer drawn into.
  canvas.Resize(2, 2);
  // Resizing gives the canvas its own 2 x 2 pixels, so the paper fill below leaves memory[5] with
  // the ink drawn earlier.
  EXPECT_FALSE(canvas.IsWrapping());
  EXPECT_EQ(canvas.PitchBytes(), 2 * 4);
  canvas.FillRect(canvas.Bounds(), kPaper);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"..", ".."}));
  EXPECT_EQ(memory[0], kPaper);
  EXPECT_EQ(memory[5], kInk);
}

TEST(CanvasTest, PrimitivesDrawOpaqueWhateverTheColoursAlpha) {
  Canvas canvas(2, 1, kPaper);
  canvas.FillRect(Rect::FromSize(0, 0, 1, 1), 0x00123456u);
  EXPECT_EQ(canvas.Pixel(0, 0), 0xFF123456u);
}

TEST(CanvasTest, SetClipIsCutToTheCanvas) {
  Canvas canvas(5, 5);
  canvas.SetClip({-3, 2, 9, 4});
  // The clip is intersected with the canvas bounds; one wholly outside becomes empty.
  EXPECT_EQ(canvas.Clip(), (Rect{0, 2, 5, 4}));
  canvas.SetClip({7, 7, 9, 9});
  EXPECT_TRUE(canvas.Clip().IsEmpty());
}

TEST(CanvasTest, FrameRectOutlinesJustInside) {
  Canvas canvas(6, 5, kPaper);
  canvas.FrameRect(Rect::FromSize(1, 1, 4, 3), kInk);
  EXPECT_EQ(Picture(canvas),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
}

TEST(CanvasTest, LinesCoverTheirHalfOpenRange) {
  Canvas canvas(5, 4, kPaper);
  // Columns 1 to 3 of row 0 and rows 1 and 2 of column 0: the second bound of each line is
  // exclusive.
  canvas.DrawHLine(1, 4, 0, kInk);
  canvas.DrawVLine(0, 1, 3, kInk);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{".###.", "#....", "#....", "....."}));
}

TEST(CanvasTest, FocusRectInvertsEveryOtherOutlinePixelAndUndoesItself) {
  Canvas canvas(7, 6, kPaper);
  // Of the outline spanning columns 1 to 5 and rows 1 to 4, the pixels with x + y even are
  // inverted from white to black; the second identical call inverts them back.
  canvas.DrawFocusRect(Rect::FromSize(1, 1, 5, 4));
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{".......", ".#.#.#.", ".......", ".#...#.",
                                                       "..#.#..", "......."}));
  canvas.DrawFocusRect(Rect::FromSize(1, 1, 5, 4));
  EXPECT_EQ(Picture(canvas), std::vector<std::string>(6, "......."));
}

TEST(CanvasTest, ArrowsAreSymmetricTrianglesCentredInTheirRect) {
  struct Case {
    Rect r;
    Canvas::Direction direction;
    std::vector<std::string> expected;
  };
  // A triangle four rows high widening one pixel each side per row, with an empty row above and
  // below; the even width of 6 gives a two-pixel apex.
  const Case cases[] = {
      {Rect::FromSize(0, 0, 7, 6),
       Canvas::Direction::kUp,
       {".......", "...#...", "..###..", ".#####.", "#######", "......."}},
      {Rect::FromSize(0, 0, 7, 6),
       Canvas::Direction::kDown,
       {".......", "#######", ".#####.", "..###..", "...#...", "......."}},
      {Rect::FromSize(1, 0, 6, 3), Canvas::Direction::kUp, {"...##..", "..####.", ".######"}},
      // Too low for its width: the slope stays, the base is cut short.
      {Rect::FromSize(0, 0, 7, 2), Canvas::Direction::kDown, {"..###..", "...#..."}},
  };
  for (const Case& c : cases) {
    Canvas canvas(7, static_cast<int>(c.expected.size()), kPaper);
    canvas.FillArrow(c.r, c.direction, kInk);
    EXPECT_EQ(Picture(canvas), c.expected);
  }
}

TEST(CanvasTest, GradientRunsFromTopColourToBottomColour) {
  Canvas canvas(2, 5, kPaper);
  canvas.FillGradient(Rect::FromSize(0, 0, 2, 5), Rgb(0, 100, 200), Rgb(200, 100, 0));
  // The last row gets the bottom colour exactly, so row y of 5 goes y / 4 of the way: row 2 is
  // halfway, 100 in both red and blue.
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(0, 100, 200));
  EXPECT_EQ(canvas.Pixel(1, 2), Rgb(100, 100, 100));
  EXPECT_EQ(canvas.Pixel(0, 4), Rgb(200, 100, 0));
  // Clipping a gradient shows the rows of the whole gradient, not a squeezed one.
  Canvas clipped(2, 5, kPaper);
  clipped.SetClip(Rect::FromSize(0, 2, 2, 1));
  clipped.FillGradient(Rect::FromSize(0, 0, 2, 5), Rgb(0, 100, 200), Rgb(200, 100, 0));
  // Only row 2 is admitted, and it still takes its place in the full five-row gradient.
  EXPECT_EQ(clipped.Pixel(0, 2), Rgb(100, 100, 100));
  EXPECT_EQ(clipped.Pixel(0, 1), kPaper);
}

TEST(CanvasTest, BlendRectMixesByAlpha) {
  Canvas canvas(1, 1, Rgb(0, 0, 0));
  // 0 * 127 / 255 + 255 * 128 / 255 = 128, the rule DrawImage is held to as well.
  canvas.BlendRect(Rect::FromSize(0, 0, 1, 1), Rgb(255, 255, 255), 128);
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(128, 128, 128));
}

TEST(CanvasTest, RoundRectHasFullInsideSoftCornersAndMirrorSymmetry) {
  Canvas canvas(12, 10, kPaper);
  const Rect r = Rect::FromSize(1, 1, 10, 8);
  // The rect leaves one pixel of paper on each side of the 12 x 10 canvas, so mirroring the canvas
  // also mirrors the rect.
  canvas.FillRoundRect(r, 3, kInk);
  // Inside the straight edges everything is ink; the corner pixel itself is paper-ish;
  // the pixels along the arc are mixed.
  EXPECT_EQ(canvas.Pixel(5, 1), kInk);
  EXPECT_EQ(canvas.Pixel(1, 4), kInk);
  EXPECT_EQ(canvas.Pixel(6, 5), kInk);
  EXPECT_EQ(canvas.Pixel(1, 1), kPaper);
  const Color arc = canvas.Pixel(2, 1);
  EXPECT_NE(arc, kInk);
  EXPECT_NE(arc, kPaper);
  EXPECT_EQ(canvas.Pixel(0, 4), kPaper);  // outside r
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(canvas.Pixel(x, y), canvas.Pixel(11 - x, y)) << x << "," << y;
      ASSERT_EQ(canvas.Pixel(x, y), canvas.Pixel(x, 9 - y)) << x << "," << y;
    }
  }
  // Radius 0 is a plain rectangle.
  Canvas square(12, 10, kPaper);
  // Radius 0 must give exactly FillRect's pixels.
  square.FillRoundRect(r, 0, kInk);
  Canvas plain(12, 10, kPaper);
  plain.FillRect(r, kInk);
  EXPECT_EQ(Picture(square), Picture(plain));
}

TEST(CanvasTest, RoundFrameLeavesTheInsideAlone) {
  Canvas canvas(12, 10, kPaper);
  canvas.FrameRoundRect(Rect::FromSize(1, 1, 10, 8), 3, kInk);
  EXPECT_EQ(canvas.Pixel(5, 1), kInk);
  EXPECT_EQ(canvas.Pixel(10, 5), kInk);
  EXPECT_EQ(canvas.Pixel(5, 2), kPaper);
  EXPECT_EQ(canvas.Pixel(5, 5), kPaper);
  EXPECT_EQ(canvas.Pixel(1, 1), kPaper);
  const Color arc = canvas.Pixel(2, 2);
  EXPECT_NE(arc, kInk);
}

TEST(CanvasTest, RoundGradientFollowsTheRows) {
  Canvas canvas(8, 5, kPaper);
  // Column 4 lies clear of the radius-2 corners, so its rows follow the plain gradient: row 2 of 5
  // is halfway, 100.
  canvas.FillRoundRectGradient(Rect::FromSize(0, 0, 8, 5), 2, Rgb(0, 0, 0), Rgb(200, 200, 200));
  EXPECT_EQ(canvas.Pixel(4, 0), Rgb(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(4, 4), Rgb(200, 200, 200));
  EXPECT_EQ(canvas.Pixel(4, 2), Rgb(100, 100, 100));
}

}  // namespace
}  // namespace graphics
