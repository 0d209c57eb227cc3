/*
 * Checks how a failure message box is laid out and drawn, using a headless platform. DrawStopIcon
 * is checked pixel by pixel on a canvas. WrapText and ElideLines are checked against widths
 * measured with the test font, so no expectation depends on glyph sizes. Each MessageBox test
 * makes its own AppHarness, sets the work area and queues keys before ShowModal, so the modal loop
 * has input to act on. It then inspects the box's lines and rectangles and the state of the
 * headless window.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_harness.h"
#include "graphics/font.h"
#include "ui/application.h"
#include "ui/stop_icon.h"
#include "ui/text_wrap.h"

namespace ui {
namespace {

using graphics::Rect;
using graphics::Rgb;

// White is the canvas background, so any pixel that differs from it was painted by the icon.
constexpr graphics::Color kWhite = Rgb(255, 255, 255);

const graphics::Font& TestFont() {
  // One font serves every test, and the widths below are measured with it rather than written as
  // numbers, so the expectations hold whatever pixel widths it reports.
  static const graphics::Font font("Tahoma", -12);
  return font;
}

TEST(StopIconTest, RedDiscWithAWhiteCrossAndSoftEdgesOverWhatIsBeneath) {
  graphics::Canvas canvas(40, 40, kWhite);
  DrawStopIcon(canvas, Rect::FromSize(4, 4, 32, 32));
  // The icon square spans 4..35 on each axis with its centre at (20,20). The points below sit on
  // the cross, on the disc, at the square's corner and to the left of the square.
  EXPECT_EQ(canvas.Pixel(20, 20), kWhite);       // the cross's centre
  EXPECT_EQ(canvas.Pixel(20, 8), kStopIconRed);  // the disc above the cross
  EXPECT_EQ(canvas.Pixel(8, 20), kStopIconRed);  // and beside it
  EXPECT_EQ(canvas.Pixel(4, 4), kWhite);         // the square's corner is outside the disc
  EXPECT_EQ(canvas.Pixel(2, 20), kWhite);        // outside the square
  // The rim is blended: some pixel on the disc's edge is neither red nor the background.
  bool blended = false;
  // A disc filling the 32-pixel square has radius 16 about (20,20). Row 10 lies 10 above the
  // centre, so the rim crosses it near x = 20 − √156 ≈ 7.5, inside the scanned x 4..11.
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
  // At row 20 the disc reaches x 35, so x 31 would be red without the clip, which ends at x 19.
  EXPECT_EQ(canvas.Pixel(31, 20), kWhite);
}

TEST(WrapTextTest, BreaksBetweenWordsAtLineBreaksAndInsideOverlongWords) {
  const graphics::Font& font = TestFont();
  // The width is exactly that of "Cannot open file", so that phrase fits and the blank plus "now"
  // must go to the next line.
  const int width = font.TextWidth("Cannot open file");
  // Empty text still yields one line, which is empty.
  EXPECT_EQ(WrapText(font, "", width), (std::vector<std::string>{""}));
  EXPECT_EQ(WrapText(font, "Cannot open file now", width),
            (std::vector<std::string>{"Cannot open file", "now"}));
  // A CR LF pair counts as one break, while two line feeds in a row leave an empty line between
  // them.
  EXPECT_EQ(WrapText(font, "one\r\ntwo\n\nthree", 1000),
            (std::vector<std::string>{"one", "two", "", "three"}));
  const std::string path = "/home/someone/a/rather/long/path/to/yellowcar.png";
  // The path has no blanks, so after "File" the only way to fit is to break inside it. Joining the
  // lines must give back every character except the one blank.
  const std::vector<std::string> lines = WrapText(font, "File " + path, width);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(font.TextWidth(line), width) << line;
    joined += line;
  }
  EXPECT_GT(lines.size(), 2u);
  EXPECT_EQ(joined, "File" + path);  // the blank at the break is dropped, nothing else
}

TEST(WrapTextTest, BreaksAPathAfterASeparatorWhenThatLeavesTheLineAtLeastHalfFull) {
  const graphics::Font& font = TestFont();
  const int width = font.TextWidth("/home/someone/pictures/");
  // Two pixels of slack let "/home/someone/pictures/" fit whole, while adding any of
  // "yellowcar.png" would not, so the break falls after the last separator.
  const std::vector<std::string> lines =
      WrapText(font, "/home/someone/pictures/yellowcar.png", width + 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"/home/someone/pictures/", "yellowcar.png"}));
  // A separator early in the line would leave it ragged: the break falls between
  // characters instead.
  const std::string name(60, 'n');
  // At exactly the width of "/home/someone/pictures/", breaking after "/a/" would leave a first
  // line of three characters, under half full. So the first line starts "/a/n" and carries part of
  // the run of n's.
  const std::vector<std::string> ragged = WrapText(font, "/a/" + name, width);
  ASSERT_GE(ragged.size(), 2u);
  EXPECT_EQ(ragged[0].substr(0, 4), "/a/n");
}

TEST(ElideLinesTest, KeepsTheFirstLinesAndTheLastAndMarksTheGapWithAnEllipsisThatFits) {
  const graphics::Font& font = TestFont();
  const std::string ellipsis = "\xE2\x80\xA6";
  // Room for "Cannot open fi" and the ellipsis, not a character more.
  const int width = font.TextWidth("Cannot open fi" + ellipsis);
  // In each case the lines before the gap stay, the input's last line is kept at the end, and the
  // line just before the gap gets the ellipsis, cut back until it fits. With max_lines 1 only the
  // first line shows, and its trailing blank goes before the ellipsis is added. A max_lines of 0
  // gives the same result as 1.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::size_t max_lines;
    std::vector<std::string> expected;
  } cases[] = {
      {"all fit", {"one", "two"}, 2, {"one", "two"}},
      {"room to spare", {"one", "two"}, 5, {"one", "two"}},
      {"short line before the gap",
       {"one", "two", "three", "four"},
       3,
       {"one", "two" + ellipsis, "four"}},
      {"full line before the gap",
       {"one", "Cannot open file", "x", "reason"},
       3,
       {"one", "Cannot open fi" + ellipsis, "reason"}},
      {"two lines: the first and the last",
       {"one", "two", "three"},
       2,
       {"one" + ellipsis, "three"}},
      {"one line: the first", {"Cannot open ", "x"}, 1, {"Cannot open" + ellipsis}},
      {"at least one line", {"one", "two"}, 0, {"one" + ellipsis}},
      {"empty line before the gap", {"one", "", "three", "four"}, 3, {"one", ellipsis, "four"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ElideLines edits the vector in place, so each case works on a copy of its row.
    std::vector<std::string> lines = c.lines;
    ElideLines(font, lines, c.max_lines, width);
    EXPECT_EQ(lines, c.expected);
  }

  // Characters come off whole.
  std::string umlauts;
  // Thirty two-byte characters are far wider than the width, so the one kept line has to be cut.
  for (int i = 0; i < 30; ++i) umlauts += "\xC3\xA4";
  std::vector<std::string> lines = {umlauts, "x"};
  ElideLines(font, lines, 1, width);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(font.TextWidth(lines[0]), width);
  const std::string stem = lines[0].substr(0, lines[0].size() - ellipsis.size());
  EXPECT_EQ(lines[0].substr(stem.size()), ellipsis);
  // An even stem means the cut never split a two-byte character. rfind at position 0 returning 0
  // checks that the stem is a prefix of the input.
  EXPECT_EQ(stem.size() % 2, 0u);
  EXPECT_EQ(umlauts.rfind(stem, 0), 0u);
}

TEST(WrapTextTest, KeepsMultiByteCharactersWhole) {
  const graphics::Font& font = TestFont();
  // The width holds four of the two-byte characters. Each line must be a whole number of them and
  // never empty.
  const std::vector<std::string> lines =
      WrapText(font, "ääääääääääääääääääää", font.TextWidth("ääää"));
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size() % 2, 0u) << line;
    EXPECT_FALSE(line.empty());
  }
}

// The text without blanks and line breaks, which wrapping may drop.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (const char c : text) {
    // Only blanks and line feeds are dropped. Comparing squeezed strings therefore tolerates the
    // blanks and breaks that wrapping removes, but catches any other lost or reordered character.
    if (c != ' ' && c != '\n') squeezed += c;
  }
  return squeezed;
}

TEST(FailureBoxTest, ALongPathOrHundredsOfLinesFitTheWorkAreaWithOkOnIt) {
  std::string path = "/home/someone";
  while (path.size() < 4000) path += "/a-rather-long-folder-name";
  // Repeating the folder name overshoots, so the path is cut back to exactly 4,000 characters.
  path.resize(4000);
  std::string many_lines;
  for (int i = 1; i <= 400; ++i) many_lines += "Line " + std::to_string(i) + " of the report\n";
  const struct {
    const char* name;
    std::string text;
    platform::ScreenRect work_area;
  } cases[] = {
      {"4,000-character path", "Cannot open file \"" + path + "\".", {0, 0, 1024, 768}},
      {"path on a screen with a panel", "Cannot open file \"" + path + "\".", {0, 32, 800, 568}},
      {"hundreds of lines", many_lines, {0, 0, 1024, 768}},
      {"nothing to break at", std::string(4000, 'x'), {0, 0, 640, 480}},
  };
  const graphics::Font& font = TestFont();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh harness, so the box gets its own work area and is the newest window.
    testing_support::AppHarness harness;
    harness.headless().SetWorkArea(c.work_area);
    MessageBox box(*harness.app, "dashboard", c.text, nullptr);
    // Return is queued before ShowModal, so the modal loop has a key to act on. The checks below
    // inspect the box after ShowModal returns.
    harness.headless().PushKey(platform::Key::kReturn);
    box.ShowModal();

    EXPECT_LE(box.ClientWidth(), c.work_area.width);
    EXPECT_LE(box.ClientHeight(), c.work_area.height);
    // The box's window is the last one the headless platform created, and the size it was made
    // with must equal the box's client size.
    const platform::HeadlessWindowState& window =
        harness.headless().WindowState(harness.headless().WindowIds().back());
    EXPECT_EQ(window.options.width, box.ClientWidth());
    EXPECT_EQ(window.options.height, box.ClientHeight());
    const graphics::Rect ok = box.ButtonRect();
    // A rectangle equal to its intersection with the client area lies wholly inside that area.
    EXPECT_EQ(ok.Intersect({0, 0, box.ClientWidth(), box.ClientHeight()}), ok);
    const graphics::Rect text = box.TextRect();
    EXPECT_EQ(text.Intersect({0, 0, box.ClientWidth(), box.ClientHeight()}), text);
    EXPECT_LE(text.bottom, ok.top);

    const std::vector<std::string>& lines = box.Lines();
    ASSERT_FALSE(lines.empty());
    // Every line fits the text rectangle: the line heights together fit its height, and each line
    // fits its width.
    EXPECT_LE(static_cast<int>(lines.size()) * font.LineHeight(), text.Height());
    for (const std::string& line : lines) EXPECT_LE(font.TextWidth(line), text.Width()) << line;
    // The text was cut: what shows is its beginning up to a line that ends with an
    // ellipsis, and after it the text's last line, which holds the reason.
    const std::string ellipsis = "\xE2\x80\xA6";
    const auto ends_with_ellipsis = [&](const std::string& line) {
      return line.size() >= ellipsis.size() &&
             line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    };
    // The first line ending in the ellipsis marks the gap. Everything up to and including it,
    // minus the ellipsis, must be the start of the squeezed text.
    const auto gap = std::find_if(lines.begin(), lines.end(), ends_with_ellipsis);
    ASSERT_NE(gap, lines.end()) << "nothing shows that the text was cut";
    std::string head;
    for (auto line = lines.begin(); line <= gap; ++line) head += *line;
    head.resize(head.size() - ellipsis.size());
    EXPECT_EQ(Squeezed(c.text).rfind(Squeezed(head), 0), 0u);
    if (lines.size() >= 2) {
      // Exactly one line follows the gap, and its squeezed content must be the end of the squeezed
      // text.
      ASSERT_EQ(gap + 2, lines.end()) << "the text's last line is not shown after the gap";
      const std::string tail = Squeezed(lines.back());
      const std::string text = Squeezed(c.text);
      ASSERT_GE(text.size(), tail.size());
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
  }
}

TEST(FailureBoxTest, AShortTextIsShownWholeAndTheBoxKeepsItsReadableWidth) {
  testing_support::AppHarness harness;
  harness.headless().SetWorkArea(platform::ScreenRect{0, 0, 1024, 768});
  const std::string text =
      "Cannot open file \"/home/someone/pictures/yellowcar.png\". No such file or directory.";
  MessageBox box(*harness.app, "dashboard", text, nullptr);
  harness.headless().PushKey(platform::Key::kReturn);
  box.ShowModal();
  std::string shown;
  for (const std::string& line : box.Lines()) shown += line;
  EXPECT_EQ(Squeezed(shown), Squeezed(text));
  // The text spans more than one line while its rectangle stays within kMaxTextWidth. This shows
  // the box wraps at that width even though the work area is 1,024 pixels wide.
  EXPECT_GT(box.Lines().size(), 1u);
  EXPECT_LE(box.TextRect().Width(), MessageBox::kMaxTextWidth);
}

TEST(FailureBoxTest, CtrlCCopiesTitleAndTextAndAltF4ClosesTheBox) {
  testing_support::AppHarness harness;
  harness.headless().SetWorkArea(platform::ScreenRect{0, 0, 1024, 768});
  const std::string text = "Cannot open file \"/home/someone/yellowcar.png\".";
  MessageBox box(*harness.app, "dashboard", text, nullptr);
  harness.headless().PushKey(platform::Key::kC, platform::kCtrl);
  harness.headless().PushKey(platform::Key::kF4, platform::kAlt);
  // Left for the window after the box (with the F4 key's release), had Alt+F4 not closed
  // it.
  harness.headless().PushKey(platform::Key::kEscape);
  box.ShowModal();
  // The copy is the title, an empty line, then the text.
  EXPECT_EQ(harness.headless().GetClipboardText(), "dashboard\n\n" + text);
  EXPECT_EQ(harness.headless().PendingEventCount(), 3u) << "Alt+F4 did not close the box";
}

}  // namespace
}  // namespace ui
