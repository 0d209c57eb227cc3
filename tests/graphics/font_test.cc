#include "graphics/font.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/canvas.h"
#include "graphics/glyph.h"

namespace graphics {
namespace {

// Whether Tahoma itself is there to be found: on Linux fonts-wine's copy, which the font
// looks for first; on Windows the system's (or Wine's) own.
bool WineTahomaInstalled() {
#if defined(_WIN32)
  const char* windows = std::getenv("SystemRoot");
  if (windows == nullptr) windows = "C:\\windows";
  return std::filesystem::exists(std::filesystem::path(windows) / "Fonts" / "tahoma.ttf");
#else
  return access("/usr/share/wine/fonts/tahoma.ttf", R_OK) == 0;
#endif
}

// A family whose faces are outlines at 20 pixels, where anti-aliasing shows.
#if defined(_WIN32)
constexpr const char* kOutlineFamily = "Tahoma";
#else
constexpr const char* kOutlineFamily = "DejaVu Sans";
#endif

TEST(FontTest, TahomaIsFoundOrTheDesktopFaceStandsIn) {
  const Font font("Tahoma", -11);
  if (WineTahomaInstalled()) {
    EXPECT_EQ(font.FaceName(), "Tahoma");
  } else {
    EXPECT_FALSE(font.FaceName().empty());
  }
  const Font unknown("No Such Family Anywhere", -11);
  EXPECT_FALSE(unknown.FaceName().empty());
  EXPECT_NE(unknown.FaceName(), "No Such Family Anywhere");
  EXPECT_GT(unknown.TextWidth("BitBtn1"), 0);
#if !defined(_WIN32)
  EXPECT_FALSE(unknown.FilePath().empty());
#endif
}

TEST(FontTest, FamilyNamesThatNameNoFaceStillGiveAFace) {
  // Longer than any face name the system keeps, empty, and not ASCII.
  for (const std::string& family : {std::string(100, 'x'), std::string(),
                                    std::string("\xC3\x9C"
                                                "berschrift \xF0\x9F\x98\x80")}) {
    SCOPED_TRACE(family);
    const Font font(family, -11);
    EXPECT_FALSE(font.FaceName().empty());
    EXPECT_GT(font.LineHeight(), 0);
    EXPECT_GT(font.TextWidth("BitBtn1"), 0);
  }
}

TEST(FontTest, TheApplicationsOwnTahomaIsTakenWhateverTheCaseOfItsName) {
  if (!WineTahomaInstalled()) GTEST_SKIP() << "Tahoma is not installed";
  const Font font("tahoma", -11);
  EXPECT_EQ(font.FaceName(), "Tahoma");
#if !defined(_WIN32)
  EXPECT_EQ(font.FilePath(), "/usr/share/wine/fonts/tahoma.ttf");
#endif
}

// The application's own font directory is how the Linux build finds Tahoma; Windows has
// its fonts installed, and GDI doesn't tell from which file it draws.
#if !defined(_WIN32)

// A directory of the application's own fonts made up for one test, removed afterwards.
class OwnFontDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "own-fonts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Copies the file of the face fontconfig finds for `family` into the directory as `name`.
  void Install(const std::string& family, const std::string& name) {
    std::filesystem::copy_file(Font(family, -20).FilePath(), dir_ / name);
  }

  std::filesystem::path dir_;
};

TEST_F(OwnFontDirectory, FindsTheFileNamedForTheFamilyWhenItsFaceIsOfThatFamily) {
  if (Font("DejaVu Sans", -20).FaceName() != "DejaVu Sans") GTEST_SKIP() << "no DejaVu Sans";
  Install("DejaVu Sans", "dejavu_sans.ttf");
  const std::string expected = (dir_ / "dejavu_sans.ttf").string();
  EXPECT_EQ(FindOwnFontFile(dir_.string(), "DejaVu Sans"), expected);
  EXPECT_EQ(FindOwnFontFile(dir_.string(), "dejavu SANS"), expected);
  EXPECT_EQ(FindOwnFontFile(dir_.string(), "DejaVu Serif"), "");
  EXPECT_EQ(FindOwnFontFile(dir_.string(), "DejaVu"), "");
}

TEST_F(OwnFontDirectory, AFileWhoseFaceIsOfAnotherFamilyIsNotTaken) {
  if (Font("DejaVu Sans", -20).FaceName() != "DejaVu Sans") GTEST_SKIP() << "no DejaVu Sans";
  Install("DejaVu Sans", "tahoma.ttf");
  EXPECT_EQ(FindOwnFontFile(dir_.string(), "Tahoma"), "");
}

TEST_F(OwnFontDirectory, NamesThatCannotBeAFileThereFindNothing) {
  if (Font("DejaVu Sans", -20).FaceName() != "DejaVu Sans") GTEST_SKIP() << "no DejaVu Sans";
  Install("DejaVu Sans", "dejavu_sans.ttf");
  const std::filesystem::path inner = dir_ / "inner";
  std::filesystem::create_directory(inner);
  EXPECT_EQ(FindOwnFontFile(inner.string(), "../dejavu_sans"), "");
  EXPECT_EQ(FindOwnFontFile(dir_.string(), ""), "");
  EXPECT_EQ(FindOwnFontFile((dir_ / "missing").string(), "DejaVu Sans"), "");
}
#endif  // !defined(_WIN32)

TEST(FontTest, HeightsFollowTheDescriptionConvention) {
  for (int character_height : {11, 14, 22}) {
    const Font font("Tahoma", -character_height);
    // The cell holds the character height plus the leading above it.
    EXPECT_GE(font.LineHeight(), character_height);
    EXPECT_LE(font.LineHeight(), character_height * 3 / 2);
    EXPECT_EQ(font.LineHeight(), font.Ascent() + font.Descent());
    EXPECT_GT(font.Descent(), 0);
  }
  for (int cell_height : {13, 16, 30}) {
    const Font font("Tahoma", cell_height);
    EXPECT_EQ(font.LineHeight(), cell_height);
  }
  if (WineTahomaInstalled()) {
    // Tahoma's cell at 11 pixels is 13 high, 11 above the baseline.
    const Font font("Tahoma", -11);
    EXPECT_EQ(font.Ascent(), 11);
    EXPECT_EQ(font.Descent(), 2);
  }
}

TEST(FontTest, HeightZeroIsTwelvePixelsOfCharacterHeight) {
  const Font zero("Tahoma", 0);
  const Font twelve("Tahoma", -12);
  EXPECT_EQ(zero.Ascent(), twelve.Ascent());
  EXPECT_EQ(zero.Descent(), twelve.Descent());
  EXPECT_EQ(zero.TextWidth("BitBtn1"), twelve.TextWidth("BitBtn1"));
  EXPECT_NE(zero.TextWidth("BitBtn1 BitBtn1"), Font("Tahoma", -20).TextWidth("BitBtn1 BitBtn1"));
}

TEST(FontTest, TextWidthGrowsWithTheText) {
  const Font font("Tahoma", -11);
  EXPECT_EQ(font.TextWidth(""), 0);
  const int one = font.TextWidth("B");
  EXPECT_GT(one, 0);
  EXPECT_GT(font.TextWidth("BitBtn"), one);
  EXPECT_GT(font.TextWidth("BitBtn1"), font.TextWidth("BitBtn"));
  EXPECT_EQ(font.TextWidth("BitBtn1"), font.TextWidth("BitBtn") + font.TextWidth("1"));
  EXPECT_GT(Font("Tahoma", -14).TextWidth("BitBtn1"), font.TextWidth("BitBtn1"));
}

struct Ink {
  int count = 0;
  Rect bounds;
  bool grey = false;  // a pixel between paper and ink
};

Ink FindInk(const Canvas& canvas, Color paper) {
  Ink ink;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.Pixel(x, y);
      if (c == paper) continue;
      ++ink.count;
      ink.bounds = ink.bounds.Union(Rect::FromSize(x, y, 1, 1));
      if (c != Rgb(0, 0, 0)) ink.grey = true;
    }
  }
  return ink;
}

TEST(FontTest, DrawTextInksWithinTheTextBox) {
  for (int height : {-11, -14, -20}) {
    SCOPED_TRACE(height);
    const Font font("Tahoma", height);
    Canvas canvas(120, 40, Rgb(255, 255, 255));
    const int x = 10;
    const int baseline = 25;
    canvas.DrawText(font, x, baseline, "BitBtn1", Rgb(0, 0, 0));
    const Ink ink = FindInk(canvas, Rgb(255, 255, 255));
    EXPECT_GT(ink.count, 20);
    EXPECT_GE(ink.bounds.left, x - 1);
    EXPECT_LE(ink.bounds.right, x + font.TextWidth("BitBtn1") + 1);
    EXPECT_GE(ink.bounds.top, baseline - font.Ascent());
    EXPECT_LE(ink.bounds.bottom, baseline + font.Descent());
    // "B" stands on the baseline and reaches up to the capital height.
    EXPECT_EQ(ink.bounds.bottom, baseline);
    EXPECT_LE(ink.bounds.top, baseline - -height * 6 / 10);
  }
}

TEST(FontTest, OutlineTextIsAntiAliased) {
  const Font font(kOutlineFamily, -20);
  Canvas canvas(80, 30, Rgb(255, 255, 255));
  canvas.DrawText(font, 2, 22, "Ao", Rgb(0, 0, 0));
  EXPECT_TRUE(FindInk(canvas, Rgb(255, 255, 255)).grey);
}

TEST(FontTest, GlyphsCoverFullyWithinTheirStrokesAndLieOnTheBaseline) {
  const Font font(kOutlineFamily, -40);
  for (const char32_t c : {U'I', U'M', U'H'}) {
    SCOPED_TRACE(static_cast<int>(c));
    const Glyph& glyph = font.GlyphFor(c);
    ASSERT_GT(glyph.width, 0);
    ASSERT_GT(glyph.rows, 0);
    ASSERT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.rows);
    // Upright stems of 40-pixel capitals cover whole pixels: coverage reaches its top.
    EXPECT_EQ(*std::max_element(glyph.coverage.begin(), glyph.coverage.end()), 255);
    // Capitals stand on the baseline, reach more than half the character height up and
    // no higher than the ascent, and start to the right of the pen.
    EXPECT_EQ(glyph.top - glyph.rows, 0);
    EXPECT_GT(glyph.top, 20);
    EXPECT_LE(glyph.top, font.Ascent());
    EXPECT_GE(glyph.left, 0);
    EXPECT_GT(glyph.advance, glyph.width);
    // Each row has ink: a capital has no gap from top to bottom.
    for (int y = 0; y < glyph.rows; ++y) {
      const auto row = glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width;
      EXPECT_GT(*std::max_element(row, row + glyph.width), 0) << "row " << y;
    }
  }
}

TEST(FontTest, BlankAndUnknownCharactersAdvanceAndAreKept) {
  const Font font("Tahoma", -14);
  const Glyph& space = font.GlyphFor(U' ');
  EXPECT_GT(space.advance, 0);
  EXPECT_TRUE(std::all_of(space.coverage.begin(), space.coverage.end(),
                          [](std::uint8_t c) { return c == 0; }));
  EXPECT_EQ(font.TextWidth("a a"), 2 * font.TextWidth("a") + space.advance);
  // A character beyond the first plane, which no face here holds, and one that isn't
  // a character at all: each takes room, so the text after it doesn't collide with it.
  for (const char32_t c : {char32_t{0x1F697}, char32_t{0x10FFFF}}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_GT(font.GlyphFor(c).advance, 0);
  }
  // Rendered once: the same glyph is handed out again.
  EXPECT_EQ(&font.GlyphFor(U'B'), &font.GlyphFor(U'B'));
  EXPECT_EQ(font.TextWidth("\xF0\x9F\x9A\x97"), font.GlyphFor(0x1F697).advance);
}

TEST(FontTest, DrawTextHonoursTheClip) {
  const Font font("Tahoma", -14);
  Canvas canvas(120, 30, Rgb(255, 255, 255));
  const Rect clip = Rect::FromSize(20, 8, 25, 10);
  {
    ClipScope scope(canvas, clip);
    canvas.DrawText(font, 5, 20, "MMMMMMMM", Rgb(0, 0, 0));
  }
  const Ink ink = FindInk(canvas, Rgb(255, 255, 255));
  EXPECT_GT(ink.count, 0);
  EXPECT_EQ(ink.bounds.Intersect(clip), ink.bounds);
}

TEST(FontTest, IllFormedTextStillDrawsAndAdvances) {
  const Font font("Tahoma", -11);
  EXPECT_GT(font.TextWidth("\xFF"), 0);
  Canvas canvas(40, 20, Rgb(255, 255, 255));
  canvas.DrawText(font, 2, 15, "a\xC3", Rgb(0, 0, 0));
  EXPECT_GT(FindInk(canvas, Rgb(255, 255, 255)).count, 0);
}

TEST(FontTest, MovedFontKeepsWorking) {
  Font a("Tahoma", -11);
  const int width = a.TextWidth("BitBtn1");
  Font b(std::move(a));
  EXPECT_EQ(b.TextWidth("BitBtn1"), width);
  Font c("Tahoma", -20);
  c = std::move(b);
  EXPECT_EQ(c.TextWidth("BitBtn1"), width);
  EXPECT_EQ(c.Height(), -11);
}

}  // namespace
}  // namespace graphics
