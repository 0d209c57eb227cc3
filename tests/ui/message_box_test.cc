#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/font.h"
#include "ui/stop_icon.h"
#include "ui/text_wrap.h"

namespace ui {
namespace {

using graphics::Rect;
using graphics::Rgb;

constexpr graphics::Color kWhite = Rgb(255, 255, 255);

const graphics::Font& TestFont() {
  static const graphics::Font font("Tahoma", -12);
  return font;
}

TEST(StopIconTest, RedDiscWithAWhiteCrossAndSoftEdgesOverWhatIsBeneath) {
  graphics::Canvas canvas(40, 40, kWhite);
  DrawStopIcon(canvas, Rect::FromSize(4, 4, 32, 32));
  EXPECT_EQ(canvas.Pixel(20, 20), kWhite);       // the cross's centre
  EXPECT_EQ(canvas.Pixel(20, 8), kStopIconRed);  // the disc above the cross
  EXPECT_EQ(canvas.Pixel(8, 20), kStopIconRed);  // and beside it
  EXPECT_EQ(canvas.Pixel(4, 4), kWhite);         // the square's corner is outside the disc
  EXPECT_EQ(canvas.Pixel(2, 20), kWhite);        // outside the square
  // The rim is blended: some pixel on the disc's edge is neither red nor the background.
  bool blended = false;
  for (int x = 4; x < 12; ++x) {
    const graphics::Color c = canvas.Pixel(x, 10);
    blended = blended || (c != kWhite && c != kStopIconRed);
  }
  EXPECT_TRUE(blended);
}

TEST(StopIconTest, HonoursTheClip) {
  graphics::Canvas canvas(40, 40, kWhite);
  canvas.SetClip(Rect::FromSize(0, 0, 20, 40));
  DrawStopIcon(canvas, Rect::FromSize(4, 4, 32, 32));
  EXPECT_EQ(canvas.Pixel(8, 20), kStopIconRed);
  EXPECT_EQ(canvas.Pixel(31, 20), kWhite);
}

TEST(WrapTextTest, BreaksBetweenWordsAtLineBreaksAndInsideOverlongWords) {
  const graphics::Font& font = TestFont();
  const int width = font.TextWidth("Cannot open file");
  EXPECT_EQ(WrapText(font, "", width), (std::vector<std::string>{""}));
  EXPECT_EQ(WrapText(font, "Cannot open file now", width),
            (std::vector<std::string>{"Cannot open file", "now"}));
  EXPECT_EQ(WrapText(font, "one\r\ntwo\n\nthree", 1000),
            (std::vector<std::string>{"one", "two", "", "three"}));
  const std::string path = "/home/someone/a/rather/long/path/to/yellowcar.png";
  const std::vector<std::string> lines = WrapText(font, "File " + path, width);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(font.TextWidth(line), width) << line;
    joined += line;
  }
  EXPECT_GT(lines.size(), 2u);
  EXPECT_EQ(joined, "File" + path);  // the blank at the break is dropped, nothing else
}

TEST(WrapTextTest, KeepsMultiByteCharactersWhole) {
  const graphics::Font& font = TestFont();
  const std::vector<std::string> lines =
      WrapText(font, "ääääääääääääääääääää", font.TextWidth("ääää"));
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size() % 2, 0u) << line;
    EXPECT_FALSE(line.empty());
  }
}

}  // namespace
}  // namespace ui
