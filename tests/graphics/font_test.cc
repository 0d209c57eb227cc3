#include "graphics/font.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/glyph.h"
#if !defined(_WIN32)
#include "graphics/font_fallback.h"
#include "graphics/font_sources.h"
#endif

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
#if defined(_WIN32)
  // GDI doesn't say which file it draws with.
  EXPECT_TRUE(unknown.FilePath().empty());
#else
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

#if !defined(_WIN32)

// Fonts looking in sources made up for one test: a directory of the application's own
// fonts and a fontconfig configuration of its own (with a font directory and a cache
// directory of its own, so that nothing of the system's is read or written), both empty
// until the test puts faces there. The system's sources are back afterwards.
class FontSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "font-sources-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* name : {"own", "fonts", "cache"})
      std::filesystem::create_directory(dir_ / name);
    std::ofstream(dir_ / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (dir_ / "fonts").string()
        << "</dir>\n  <cachedir>" << (dir_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    SetFontSources({(dir_ / "own").string(), (dir_ / "fonts.conf").string()});
  }
  void TearDown() override {
    SetFontSources({});
    std::filesystem::remove_all(dir_);
  }

  // Writes `bytes` as the file `name` of the folder `folder` ("own" or "fonts").
  void Put(const std::string& folder, const std::string& name,
           std::span<const std::uint8_t> bytes) {
    std::ofstream(dir_ / folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_;
};

// The face the program carries is DejaVu Sans; it tells itself from a file's by having none.
bool IsProgramsOwnFace(const Font& font) {
  return font.FaceName() == "DejaVu Sans" && font.FilePath().empty();
}

TEST_F(FontSourcesTest, WithoutAnyFontTheProgramsOwnFaceDrawsTheText) {
  for (const std::string family : {"Tahoma", "", "sans-serif", "No Such Family Anywhere"}) {
    SCOPED_TRACE(family);
    const Font font(family, -11);
    EXPECT_TRUE(IsProgramsOwnFace(font)) << font.FaceName() << " " << font.FilePath();
    EXPECT_GT(font.LineHeight(), 11);
    Canvas canvas(80, 20, Rgb(255, 255, 255));
    canvas.DrawText(font, 2, 15, "BitBtn1", Rgb(0, 0, 0));
    EXPECT_GT(FindInk(canvas, Rgb(255, 255, 255)).count, 30);
  }
}

TEST_F(FontSourcesTest, FilesThatAreNoFontsGiveWayToTheProgramsOwnFace) {
  // Named for the family in the own directory, and in fontconfig's directory.
  const std::vector<std::uint8_t> garbage(4096, 0x5A);
  Put("own", "tahoma.ttf", garbage);
  Put("fonts", "broken.ttf", garbage);
  EXPECT_TRUE(IsProgramsOwnFace(Font("Tahoma", -11)));
}

TEST_F(FontSourcesTest, FacesAreFoundInTheOwnDirectoryAndThroughFontconfig) {
  Put("own", "dejavu_sans.ttf", FallbackFaceData());
  Put("fonts", "face.ttf", FallbackFaceData());
  EXPECT_EQ(Font("DejaVu Sans", -11).FilePath(), (dir_ / "own" / "dejavu_sans.ttf").string());
  // Any other family: fontconfig's best, which is the one face it knows.
  EXPECT_EQ(Font("Tahoma", -11).FilePath(), (dir_ / "fonts" / "face.ttf").string());
}

TEST_F(FontSourcesTest, AFamilyIsLookedForOnceAndItsFaceServesLaterFontsWithoutItsFile) {
  Put("own", "dejavu_sans.ttf", FallbackFaceData());
  PrepareFontFace("DejaVu Sans");
  std::filesystem::remove(dir_ / "own" / "dejavu_sans.ttf");
  // Not a descriptor left: later fonts of the family (a failure box, a new density) still
  // draw with the face found at start-up.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::string path;
  int width = 0;
  {
    const Font font("DejaVu Sans", -14);
    path = font.FilePath();
    width = font.TextWidth("BitBtn1");
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(path, (dir_ / "own" / "dejavu_sans.ttf").string());
  EXPECT_GT(width, 0);
}

TEST_F(FontSourcesTest, TooFewDescriptorsGiveTheProgramsOwnFaceAndLeaveTheCachesAlone) {
  // Fontconfig would find this face, given room.
  Put("fonts", "face.ttf", FallbackFaceData());
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  // None at all; enough for the lookup's pipe but not for fontconfig's files.
  for (const int spare : {0, 4}) {
    SCOPED_TRACE(spare);
    SetFontSources({(dir_ / "own").string(), (dir_ / "fonts.conf").string()});
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free + spare);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool own = false;
    {
      const Font font("Tahoma", -11);
      own = IsProgramsOwnFace(font);
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(own);
    // Fontconfig wasn't let near the font directories: it wrote no cache of them.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "cache"));
  }
  // With room again, fontconfig finds the face and caches what it read.
  SetFontSources({(dir_ / "own").string(), (dir_ / "fonts.conf").string()});
  EXPECT_EQ(Font("Tahoma", -11).FilePath(), (dir_ / "fonts" / "face.ttf").string());
}

TEST_F(FontSourcesTest, FontconfigIsHeardAlsoWhereChildrenAreIgnored) {
  // A launcher may hand the program an ignored SIGCHLD, under which the end of a child
  // can't be waited for.
  Put("fonts", "face.ttf", FallbackFaceData());
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &saved), 0);
  std::string path;
  {
    const Font font("Tahoma", -11);
    path = font.FilePath();
  }
  struct sigaction after {};
  sigaction(SIGCHLD, &saved, &after);
  EXPECT_EQ(path, (dir_ / "fonts" / "face.ttf").string());
  // And the program's own choice is left as it was.
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// The printable characters of Latin-1, which the program's own face must hold: paths in
// failure messages are written in them.
std::vector<char32_t> PrintableLatin1() {
  std::vector<char32_t> characters;
  for (char32_t c = 0x20; c <= 0x7E; ++c) characters.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) characters.push_back(c);
  return characters;
}

bool HasInk(const Glyph& glyph) {
  return std::any_of(glyph.coverage.begin(), glyph.coverage.end(),
                     [](std::uint8_t c) { return c != 0; });
}

bool SameGlyph(const Glyph& a, const Glyph& b) {
  return a.width == b.width && a.rows == b.rows && a.left == b.left && a.top == b.top &&
         a.advance == b.advance && a.coverage == b.coverage;
}

TEST_F(FontSourcesTest, TheProgramsOwnFaceHoldsLatin1AndDrawsABoxForWhatItLacks) {
  const Font font("Tahoma", -40);
  ASSERT_TRUE(IsProgramsOwnFace(font));
  // A character far from Latin-1: the face's missing glyph, a box.
  const Glyph& box = font.GlyphFor(U'\u4E00');
  ASSERT_GT(box.width, 8);
  ASSERT_GT(box.rows, 16);
  const auto at = [&](int x, int y) {
    return box.coverage[static_cast<std::size_t>(y) * box.width + x];
  };
  // Its outline is inked all round: each row at both sides, each column at top and bottom.
  for (int y = 0; y < box.rows; ++y) {
    EXPECT_GT(std::max(at(0, y), at(1, y)), 128) << "left, row " << y;
    EXPECT_GT(std::max(at(box.width - 1, y), at(box.width - 2, y)), 128) << "right, row " << y;
  }
  for (int x = 0; x < box.width; ++x) {
    EXPECT_GT(std::max(at(x, 0), at(x, 1)), 128) << "top, column " << x;
    EXPECT_GT(std::max(at(x, box.rows - 1), at(x, box.rows - 2)), 128) << "bottom, column " << x;
  }
  // And it is empty inside.
  EXPECT_EQ(at(box.width / 2, box.rows / 2), 0);
  // Characters beyond the first plane and code points that are no characters: the box.
  for (const char32_t c : {char32_t{0x1F697}, char32_t{0x10FFFF}, char32_t{0x0100}}) {
    EXPECT_TRUE(SameGlyph(font.GlyphFor(c), box)) << std::hex << static_cast<int>(c);
  }
  // Every printable Latin-1 character has a glyph of its own: ink unless it is a space,
  // never the box; and so has the replacement character that ill-formed text shows.
  std::vector<char32_t> characters = PrintableLatin1();
  characters.push_back(0xFFFD);
  for (const char32_t c : characters) {
    SCOPED_TRACE(static_cast<int>(c));
    const Glyph& glyph = font.GlyphFor(c);
    EXPECT_GT(glyph.advance, 0);
    EXPECT_FALSE(SameGlyph(glyph, box));
    EXPECT_EQ(HasInk(glyph), c != 0x20 && c != 0xA0);
  }
}

TEST_F(FontSourcesTest, TheProgramsOwnFaceScalesWithTheDensity) {
  // The window's font at 96, 120, 144 and 192 pixels per inch.
  const Font base("Tahoma", -11);
  ASSERT_TRUE(IsProgramsOwnFace(base));
  const int base_width = base.TextWidth("BitBtn1 0123456789");
  const int base_cap = base.GlyphFor(U'H').rows;
  for (const int height : {-14, -17, -22}) {
    SCOPED_TRACE(height);
    const Font font("Tahoma", height);
    ASSERT_TRUE(IsProgramsOwnFace(font));
    const double scale = -height / 11.0;
    EXPECT_NEAR(font.LineHeight(), base.LineHeight() * scale, 1.0);
    EXPECT_NEAR(font.GlyphFor(U'H').rows, base_cap * scale, 1.0);
    EXPECT_NEAR(font.TextWidth("BitBtn1 0123456789"), base_width * scale, base_width * scale / 10);
  }
  // The character height is the height asked for: a capital is about three quarters of it.
  const Font big("Tahoma", -100);
  EXPECT_NEAR(big.GlyphFor(U'H').rows, 73, 2);
}
#endif  // !defined(_WIN32)

}  // namespace
}  // namespace graphics
