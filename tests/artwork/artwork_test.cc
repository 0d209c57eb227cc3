// Checks the committed artwork files against what the pictures must be: their sizes and
// file format, and the rows, columns and colours of what they show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_file.h"

namespace artwork_test {
namespace {

// Folder paths supplied by the build as macros; every file path below is built from them.
const std::string kResources = ARTWORK_RESOURCES_DIR;
const std::string kExamples = ARTWORK_EXAMPLES_DIR;

Picture Load(const std::string& path) { return LoadPicture(path); }

// Inclusive pixel rectangle: first and last column, first and last row.
struct Area {
  int left;
  int top;
  int right;
  int bottom;
};

// Needed by EXPECT_EQ on Area values; the operator<< below lets a failure print both areas.
bool operator==(const Area& a, const Area& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& out, const Area& a) {
  return out << "columns " << a.left << ".." << a.right << ", rows " << a.top << ".." << a.bottom;
}

// Brightness of a pixel as its largest colour channel; alpha is ignored.
int MaxChannel(const Rgba& p) { return std::max({p.r, p.g, p.b}); }

// The smallest rectangle inside `window` holding every pixel with a channel above
// `threshold`; all -1 when there is none.
Area InkBounds(const Picture& picture, Area window, int threshold) {
  // All -1 means nothing has been found yet. The first ink pixel sets all four edges at once, and
  // later pixels only widen them.
  Area found{-1, -1, -1, -1};
  for (int y = window.top; y <= window.bottom; ++y) {
    for (int x = window.left; x <= window.right; ++x) {
      if (MaxChannel(picture.At(x, y)) <= threshold) continue;
      if (found.left < 0) found = {x, y, x, y};
      found.left = std::min(found.left, x);
      found.top = std::min(found.top, y);
      found.right = std::max(found.right, x);
      found.bottom = std::max(found.bottom, y);
    }
  }
  // For example, the whole scene {0, 0, 152, 102} at threshold 27 gives {54, 70, 103, 100}, the
  // car's extent.
  return found;
}

// --- File format -------------------------------------------------------------------------

struct FileCase {
  std::string path;
  int width;
  int height;
  int colour_type;  // 2 truecolour, 6 truecolour with alpha
};

// The file's name without its folder and extension, as a test name: icon_16, ...
std::string FileCaseName(const FileCase& c) {
  // rfind returns npos when there is no slash, and npos + 1 wraps to 0, so a bare file name is
  // kept whole. A path ending in icon-16.png becomes icon-16 here and icon_16 after the loop.
  std::string name = c.path.substr(c.path.rfind('/') + 1);
  // If there is no dot, find returns npos and the whole name is kept.
  name = name.substr(0, name.find('.'));
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

void PrintTo(const FileCase& c, std::ostream* out) { *out << FileCaseName(c); }

class ArtworkFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ArtworkFileTest, HasTheStatedSizeFormatAndChunks) {
  const FileCase& c = GetParam();
  // ReadBytes loads the file and SplitChunks cuts it into PNG chunks, each carrying its type, its
  // data and its CRC check result.
  const std::vector<Chunk> chunks = SplitChunks(ReadBytes(c.path));

  std::vector<std::string> types;
  for (const Chunk& chunk : chunks) {
    types.push_back(chunk.type);
    EXPECT_TRUE(chunk.crc_ok) << chunk.type;
  }
  // The exact list in order: an extra ancillary chunk, a second IDAT or a missing colour chunk
  // fails here.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "sRGB", "gAMA", "pHYs", "IDAT", "IEND"}));
  // Asserted so the indexed checks below never read past the end.
  ASSERT_EQ(chunks.size(), 6u);

  // IHDR is 13 bytes, and width and height are 4-byte big-endian values written here with their
  // top two bytes zero. So 256 becomes 0, 0, 1, 0, and a size of 65536 or more cannot match.
  EXPECT_EQ(chunks[0].data,
            (std::vector<std::uint8_t>{
                0, 0, static_cast<std::uint8_t>(c.width >> 8), static_cast<std::uint8_t>(c.width),
                0, 0, static_cast<std::uint8_t>(c.height >> 8), static_cast<std::uint8_t>(c.height),
                8, static_cast<std::uint8_t>(c.colour_type), 0, 0, 0}))
      << "IHDR: size, bit depth 8, colour type, compression, filter and interlace 0";
  EXPECT_EQ(chunks[1].data, (std::vector<std::uint8_t>{0})) << "sRGB rendering intent 0";
  EXPECT_EQ(chunks[2].data, (std::vector<std::uint8_t>{0, 0, 0xB1, 0x8F})) << "gAMA 45455";
  EXPECT_EQ(chunks[3].data, (std::vector<std::uint8_t>{0, 0, 0x0E, 0xC3, 0, 0, 0x0E, 0xC3, 1}))
      << "pHYs 3779 x 3779 per metre";
  // IEND carries no data.
  EXPECT_TRUE(chunks[5].data.empty());

  // The application's reader takes it as an opaque picture or one with alpha per pixel.
  const Picture picture = LoadPicture(c.path);
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  // Colour type 2 has no alpha channel and must read as ptmNone; type 6 must read as ptmPartial.
  EXPECT_EQ(picture.transparency, c.colour_type == 2 ? png::ptmNone : png::ptmPartial);
}

// The sizes match what the application tests expect. The scene is 153 x 103 and modes 170 x 566
// for Image1 and Image2, yellowcar is 145 x 89, and the icon sides 16 to 256 match those
// LoadMainIcon returns.
INSTANTIATE_TEST_SUITE_P(Committed, ArtworkFileTest,
                         testing::Values(FileCase{kResources + "/scene.png", 153, 103, 2},
                                         FileCase{kResources + "/modes.png", 170, 566, 2},
                                         FileCase{kResources + "/icon-16.png", 16, 16, 6},
                                         FileCase{kResources + "/icon-24.png", 24, 24, 6},
                                         FileCase{kResources + "/icon-32.png", 32, 32, 6},
                                         FileCase{kResources + "/icon-48.png", 48, 48, 6},
                                         FileCase{kResources + "/icon-256.png", 256, 256, 6},
                                         FileCase{kExamples + "/yellowcar.png", 145, 89, 6}));

// --- Regions of one colour ---------------------------------------------------------------

enum class Expect {
  kCarGrey,  // the own car's light warm grey: every channel from 142 to 166
  kBlack,    // no channel above 8
  kExact,    // exactly `colour`
  kTailRed,  // red: green at most 1, no blue, red from 130 up
};

struct RegionCase {
  const char* what;
  Area area;
  Expect expect;
  // Read only for kExact; the other expectations test fixed ranges.
  Rgba colour = {};
};

// Checks pixels row by row and stops at the first mismatch, so the message names the topmost, then
// leftmost, failing pixel. An empty string means the whole region matched.
std::string CheckRegion(const Picture& picture, const RegionCase& c) {
  for (int y = c.area.top; y <= c.area.bottom; ++y) {
    for (int x = c.area.left; x <= c.area.right; ++x) {
      const Rgba& p = picture.At(x, y);
      bool ok = false;
      switch (c.expect) {
        case Expect::kCarGrey:
          ok = std::min({p.r, p.g, p.b}) >= 142 && MaxChannel(p) <= 166;
          break;
        case Expect::kBlack:
          ok = MaxChannel(p) <= 8;
          break;
        case Expect::kExact:
          // Alpha is not compared; every expectation works on r, g and b only.
          ok = p.r == c.colour.r && p.g == c.colour.g && p.b == c.colour.b;
          break;
        case Expect::kTailRed:
          ok = p.r >= 130 && p.g <= 1 && p.b == 0;
          break;
      }
      if (!ok) {
        return std::string(c.what) + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               ") is " + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " +
               std::to_string(p.b);
      }
    }
  }
  return {};
}

// Each region is its own expectation, so one bad region does not hide the others.
void ExpectRegions(const Picture& picture, const std::vector<RegionCase>& cases) {
  for (const RegionCase& c : cases) {
    const std::string failure = CheckRegion(picture, c);
    EXPECT_TRUE(failure.empty()) << failure;
  }
}

// --- The scene ---------------------------------------------------------------------------

class SceneTest : public testing::Test {
 protected:
  // Loaded once for the whole suite and shared read-only by its tests; TearDownTestSuite deletes
  // it and resets the pointer.
  static void SetUpTestSuite() { scene_ = new Picture(Load(kResources + "/scene.png")); }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }
  static const Picture* scene_;
};
const Picture* SceneTest::scene_ = nullptr;

TEST_F(SceneTest, TheCarShowsEveryListedPartInItsRowsAndColumns) {
  // kPureRed and kDarkRed both satisfy kTailRed (red at least 130, green at most 1, no blue). So
  // the rim and middle regions refine the tail-light regions and do not contradict them.
  const Rgba kPureRed{255, 0, 0};
  const Rgba kDarkRed{136, 1, 0};
  // Regions may overlap; each is checked on its own.
  ExpectRegions(*scene_,
                {
                    {"roof", {61, 70, 96, 72}, Expect::kCarGrey},
                    {"left pillar at the roof", {61, 73, 63, 73}, Expect::kCarGrey},
                    {"left pillar at the trunk", {58, 78, 59, 78}, Expect::kCarGrey},
                    {"right pillar at the roof", {94, 73, 96, 73}, Expect::kCarGrey},
                    {"right pillar at the trunk", {98, 78, 99, 78}, Expect::kCarGrey},
                    {"rear window", {65, 73, 92, 78}, Expect::kBlack},
                    {"trunk lid", {55, 79, 102, 81}, Expect::kCarGrey},
                    {"lamp row, left edge", {54, 82, 55, 88}, Expect::kCarGrey},
                    {"lamp row, right edge", {102, 82, 103, 88}, Expect::kCarGrey},
                    {"lamp row, above the lights", {56, 82, 101, 82}, Expect::kBlack},
                    {"lamp row, below the lights", {56, 87, 101, 88}, Expect::kBlack},
                    {"lamp row, above the plate", {66, 83, 91, 83}, Expect::kBlack},
                    {"lamp row, left of the plate", {66, 84, 69, 86}, Expect::kBlack},
                    {"lamp row, right of the plate", {88, 84, 91, 86}, Expect::kBlack},
                    {"left tail light", {56, 83, 65, 86}, Expect::kTailRed},
                    {"right tail light", {92, 83, 101, 86}, Expect::kTailRed},
                    {"left tail light, middle", {60, 84, 61, 85}, Expect::kExact, kPureRed},
                    {"right tail light, middle", {96, 84, 97, 85}, Expect::kExact, kPureRed},
                    {"left tail light, outer rim", {56, 83, 56, 86}, Expect::kExact, kDarkRed},
                    {"left tail light, top rim", {56, 83, 65, 83}, Expect::kExact, kDarkRed},
                    {"right tail light, outer rim", {101, 83, 101, 86}, Expect::kExact, kDarkRed},
                    {"right tail light, bottom rim", {92, 86, 101, 86}, Expect::kExact, kDarkRed},
                    {"licence plate", {70, 84, 87, 86}, Expect::kCarGrey},
                    {"bumper", {54, 89, 103, 91}, Expect::kCarGrey},
                    {"slot", {57, 92, 100, 94}, Expect::kBlack},
                    {"slot, left side", {55, 92, 56, 94}, Expect::kCarGrey},
                    {"slot, right side", {101, 92, 102, 94}, Expect::kCarGrey},
                    {"band", {55, 95, 102, 95}, Expect::kCarGrey},
                    {"left wheel", {55, 96, 60, 100}, Expect::kCarGrey},
                    {"right wheel", {97, 96, 102, 100}, Expect::kCarGrey},
                    {"between the wheels", {61, 96, 96, 100}, Expect::kBlack},
                    {"below the car", {0, 101, 152, 102}, Expect::kBlack},
                });
}

TEST_F(SceneTest, EverythingOutsideTheCarIsNearBlack) {
  // The car fills exactly columns 54 to 103 and rows 70 to 100; outside it no channel
  // exceeds 27.
  EXPECT_EQ(InkBounds(*scene_, {0, 0, 152, 102}, 27), (Area{54, 70, 103, 100}));
}

TEST_F(SceneTest, PillarsAreThreeToFourPixelsThickAndSlantOutward) {
  // Pixels at least half covered by a pillar are brighter than half the car's grey.
  auto covered = [this](int x, int y) { return MaxChannel(scene_->At(x, y)) > 75; };
  // Outer edges of the previous row. They are compared only from row 74 on, so their starting 0 is
  // never used.
  int previous_left = 0;
  int previous_right = 0;
  // Rows 73 to 78 run from the roof row down to the row just above the trunk lid.
  for (int y = 73; y <= 78; ++y) {
    int left_count = 0;
    int right_count = 0;
    int left_outer = -1;
    int right_outer = -1;
    // The left pillar is looked for in columns 54 to 70, scanning rightward, so left_outer is its
    // leftmost covered pixel.
    for (int x = 54; x <= 70; ++x) {
      if (!covered(x, y)) continue;
      ++left_count;
      if (left_outer < 0) left_outer = x;
    }
    // The right pillar is scanned from column 103 leftward, so right_outer is its rightmost
    // covered pixel. A row with no covered pixel leaves -1.
    for (int x = 103; x >= 87; --x) {
      if (!covered(x, y)) continue;
      ++right_count;
      if (right_outer < 0) right_outer = x;
    }
    EXPECT_GE(left_count, 3) << "row " << y;
    EXPECT_LE(left_count, 4) << "row " << y;
    EXPECT_GE(right_count, 3) << "row " << y;
    EXPECT_LE(right_count, 4) << "row " << y;
    // Slanting outward means that, going down, the left edge never moves right and the right edge
    // never moves left.
    if (y > 73) {
      EXPECT_LE(left_outer, previous_left) << "row " << y;
      EXPECT_GE(right_outer, previous_right) << "row " << y;
    }
    previous_left = left_outer;
    previous_right = right_outer;
  }
  // From the roof's columns 61 and 96 out to the trunk's 57 and 100.
  EXPECT_EQ(InkBounds(*scene_, {54, 73, 70, 73}, 75).left, 61);
  EXPECT_EQ(InkBounds(*scene_, {87, 73, 103, 73}, 75).right, 96);
  EXPECT_EQ(InkBounds(*scene_, {54, 78, 70, 78}, 75).left, 57);
  EXPECT_EQ(InkBounds(*scene_, {87, 78, 103, 78}, 75).right, 100);
}

// --- The strip of modes ------------------------------------------------------------------

class StripTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { strip_ = new Picture(Load(kResources + "/modes.png")); }
  static void TearDownTestSuite() {
    delete strip_;
    strip_ = nullptr;
  }
  static const Picture* strip_;
};
const Picture* StripTest::strip_ = nullptr;

// Colours shared by the strip tests. kUnlit is the grey of the unlit pictograms and kGreen the lit
// tile's colour.
const Rgba kLight{223, 223, 223};
const Rgba kMid{128, 128, 128};
const Rgba kWhite{255, 255, 255};
const Rgba kUnlit{165, 165, 165};
const Rgba kGreen{0, 176, 80};

// The strip is 170 x 566 with black margins. Its frame is light on top and left and mid grey on
// right and bottom, where it is two pixels thick. Separators at rows 142 to 144, 283 and 422 split
// the inside into four tiles: rows 5 to 141, 145 to 282, 284 to 421 and 423 to 560.
TEST_F(StripTest, MarginsFrameAndSeparators) {
  ExpectRegions(*strip_,
                {
                    {"top margin", {0, 0, 169, 2}, Expect::kBlack},
                    {"bottom margin", {0, 563, 169, 565}, Expect::kBlack},
                    {"left margin", {0, 0, 1, 565}, Expect::kBlack},
                    {"right margin", {166, 0, 169, 565}, Expect::kBlack},
                    {"frame top", {4, 4, 163, 4}, Expect::kExact, kLight},
                    {"frame left", {3, 5, 3, 560}, Expect::kExact, kLight},
                    {"frame right", {164, 5, 165, 560}, Expect::kExact, kMid},
                    {"frame bottom", {4, 561, 163, 562}, Expect::kExact, kMid},
                    {"first separator, light row", {4, 142, 163, 142}, Expect::kExact, kLight},
                    {"first separator, white rows", {4, 143, 163, 144}, Expect::kExact, kWhite},
                    {"second separator", {4, 283, 163, 283}, Expect::kExact, {191, 191, 191}},
                    {"third separator", {4, 422, 163, 422}, Expect::kExact, kWhite},
                    {"above the first separator", {4, 141, 30, 141}, Expect::kBlack},
                    {"below the first separator", {4, 145, 30, 145}, Expect::kBlack},
                    {"around the second separator", {4, 282, 30, 282}, Expect::kBlack},
                    {"below the second separator", {4, 284, 30, 284}, Expect::kBlack},
                    {"above the third separator", {4, 421, 30, 421}, Expect::kBlack},
                    {"below the third separator", {4, 423, 30, 423}, Expect::kBlack},
                });
}

// One block per tile, top to bottom. NON AUTO's head, wheel and hands each have their own grey,
// the hands matching the second separator's 191.
TEST_F(StripTest, PictogramsHaveTheirListedParts) {
  const Rgba kHead{162, 161, 161};
  const Rgba kWheel{114, 114, 114};
  const Rgba kHands{191, 191, 191};
  ExpectRegions(*strip_,
                {
                    // FULL AUTO
                    {"stem", {78, 30, 91, 111}, Expect::kExact, kUnlit},
                    {"below the stem", {78, 112, 91, 119}, Expect::kBlack},
                    {"crossbar", {54, 51, 115, 59}, Expect::kExact, kUnlit},
                    {"left shaft", {54, 29, 64, 50}, Expect::kExact, kUnlit},
                    {"right shaft", {105, 29, 115, 50}, Expect::kExact, kUnlit},
                    {"left lane line", {56, 66, 60, 111}, Expect::kExact, kUnlit},
                    {"right lane line", {109, 66, 113, 111}, Expect::kExact, kUnlit},
                    {"above the left lane line", {56, 60, 60, 65}, Expect::kBlack},
                    {"above the right lane line", {109, 60, 113, 65}, Expect::kBlack},
                    {"between left lane and stem", {61, 66, 77, 111}, Expect::kBlack},
                    {"between stem and right lane", {92, 66, 108, 111}, Expect::kBlack},
                    // ACC + LKAS
                    {"head at its widest", {68, 172, 100, 172}, Expect::kExact, kUnlit},
                    {"left of the head", {51, 172, 67, 172}, Expect::kBlack},
                    {"right of the head", {101, 172, 116, 172}, Expect::kBlack},
                    {"stem", {74, 173, 94, 248}, Expect::kExact, kUnlit},
                    {"below the stem", {74, 249, 94, 256}, Expect::kBlack},
                    {"left lane line", {46, 165, 50, 248}, Expect::kExact, kUnlit},
                    {"right lane line", {117, 165, 121, 248}, Expect::kExact, kUnlit},
                    // ACC, lit
                    {"head at its widest", {50, 326, 118, 326}, Expect::kExact, kGreen},
                    {"left of the head", {4, 326, 49, 326}, Expect::kBlack},
                    {"right of the head", {119, 326, 163, 326}, Expect::kBlack},
                    {"stem", {66, 327, 102, 379}, Expect::kExact, kGreen},
                    {"below the stem", {66, 380, 102, 387}, Expect::kBlack},
                    // NON AUTO
                    {"head", {72, 440, 91, 452}, Expect::kExact, kHead},
                    {"wheel rim at the top", {80, 469, 86, 473}, Expect::kExact, kWheel},
                    {"wheel rim at the bottom", {80, 520, 86, 524}, Expect::kExact, kWheel},
                    {"hub", {80, 494, 86, 499}, Expect::kExact, kWheel},
                    {"left spoke", {62, 494, 72, 499}, Expect::kExact, kWheel},
                    {"right spoke", {95, 494, 110, 499}, Expect::kExact, kWheel},
                    {"lower spoke", {81, 506, 85, 518}, Expect::kExact, kWheel},
                    {"no spoke upward", {80, 477, 86, 486}, Expect::kBlack},
                    {"left hand", {51, 477, 59, 481}, Expect::kExact, kHands},
                    {"right hand", {106, 477, 115, 481}, Expect::kExact, kHands},
                });
}

struct InkCase {
  const char* what;
  Area window;    // where to look
  int threshold;  // a pixel is ink when a channel exceeds this
  Area expected;  // the ink's exact bounds
};

TEST_F(StripTest, LabelsAndPictogramsSpanTheirListedRowsAndColumns) {
  // Most windows use threshold 8, the black check's limit, so any drawn pixel counts. The hands
  // use 150: in their windows the wheel's 114 stays below it and the hands' 191 lies above, so
  // only the hands are found.
  const InkCase kCases[] = {
      {"label FULL AUTO", {4, 114, 163, 141}, 8, {38, 120, 135, 133}},
      {"label ACC + LKAS", {4, 250, 163, 282}, 8, {31, 257, 138, 270}},
      {"label ACC", {4, 381, 163, 421}, 8, {67, 388, 102, 401}},
      {"label NON AUTO", {4, 527, 163, 560}, 8, {33, 538, 132, 551}},
      {"FULL AUTO pictogram", {4, 5, 163, 113}, 8, {50, 17, 119, 111}},
      {"FULL AUTO left arrow", {40, 5, 69, 50}, 8, {50, 20, 68, 50}},
      {"FULL AUTO right arrow", {100, 5, 130, 50}, 8, {101, 20, 119, 50}},
      {"ACC + LKAS pictogram", {4, 145, 163, 252}, 8, {46, 155, 121, 248}},
      {"ACC pictogram", {4, 284, 163, 384}, 8, {50, 292, 118, 379}},
      {"driver's head", {4, 423, 163, 466}, 8, {60, 431, 103, 462}},
      {"steering wheel and hands", {4, 466, 163, 530}, 8, {44, 468, 122, 525}},
      {"left hand", {4, 466, 83, 530}, 150, {49, 474, 61, 484}},
      {"right hand", {84, 466, 163, 530}, 150, {104, 474, 117, 484}},
  };
  for (const InkCase& c : kCases) {
    EXPECT_EQ(InkBounds(*strip_, c.window, c.threshold), c.expected) << c.what;
  }
}

TEST_F(StripTest, UnlitTilesAreGreyAndTheLitTileIsGreen) {
  // Every pixel inside the frame of an unlit tile is a neutral grey no brighter than the
  // pictograms' and labels' 165 (191 for the driver's hands); the lit tile holds nothing
  // but shades of its green.
  const struct {
    const char* what;
    Area area;
    int brightest;
  } kGreyTiles[] = {{"FULL AUTO", {4, 5, 163, 141}, 165},
                    {"ACC + LKAS", {4, 145, 163, 282}, 165},
                    {"NON AUTO", {4, 423, 163, 560}, 191}};
  // In each tile the channels may differ pairwise by at most 1, and the brightest channel must
  // equal the tile's stated value exactly.
  for (const auto& tile : kGreyTiles) {
    int brightest = 0;
    for (int y = tile.area.top; y <= tile.area.bottom; ++y) {
      for (int x = tile.area.left; x <= tile.area.right; ++x) {
        const Rgba& p = strip_->At(x, y);
        // ASSERT ends the test at the first coloured pixel and does not report every pixel after
        // it.
        ASSERT_TRUE(std::abs(p.r - p.g) <= 1 && std::abs(p.g - p.b) <= 1)
            << tile.what << " (" << x << ", " << y << ")";
        brightest = std::max(brightest, MaxChannel(p));
      }
    }
    EXPECT_EQ(brightest, tile.brightest) << tile.what;
  }
  // Rows 284 to 421 are the lit tile between the second and third separators.
  for (int y = 284; y <= 421; ++y) {
    for (int x = 4; x <= 163; ++x) {
      const Rgba& p = strip_->At(x, y);
      ASSERT_EQ(p.r, 0) << "(" << x << ", " << y << ")";
      // b must be in proportion to g as 80 is to 176, within 1. For g = 88, b = 40 gives 7040 on
      // both sides, and b = 39 or 41 is off by exactly 176.
      ASSERT_LE(std::abs(p.g * 80 - p.b * 176), 176) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(StripTest, LabelsAreDrawnInTheirTilesColours) {
  // Thin letters rarely cover a whole pixel, but their strongest pixels come close to the
  // label's colour.
  const struct {
    Area area;
    // Lowest acceptable value for the brightest channel inside the label's area.
    int channel_floor;
  } kLabels[] = {
      {{38, 120, 135, 133}, 140}, {{31, 257, 138, 270}, 140}, {{33, 538, 132, 551}, 140}};
  for (const auto& label : kLabels) {
    int brightest = 0;
    for (int y = label.area.top; y <= label.area.bottom; ++y) {
      for (int x = label.area.left; x <= label.area.right; ++x) {
        brightest = std::max(brightest, MaxChannel(strip_->At(x, y)));
      }
    }
    EXPECT_GE(brightest, label.channel_floor) << label.area;
  }
  // The ACC label's area is {67, 388, 102, 401}; its green must reach 150 of the tile green's 176.
  int greenest = 0;
  for (int y = 388; y <= 401; ++y) {
    for (int x = 67; x <= 102; ++x) greenest = std::max(greenest, strip_->At(x, y).g);
  }
  EXPECT_GE(greenest, 150);
}

// --- Icon and sample vehicle -------------------------------------------------------------

TEST(IconTest, EachSizeIsARoundedOpaqueTileWithTheGreenArrowAndTheCar) {
  // The same sides the start-up test expects from LoadMainIcon.
  for (int size : {16, 24, 32, 48, 256}) {
    SCOPED_TRACE("icon-" + std::to_string(size));
    const Picture icon = Load(kResources + "/icon-" + std::to_string(size) + ".png");
    // The corners are rounded off; at 16 pixels the curve may leave a trace in the corner.
    EXPECT_LE(icon.At(0, 0).a, 16) << "rounded corner";
    EXPECT_LE(icon.At(size - 1, size - 1).a, 16) << "rounded corner";
    // A point just below the top edge in the middle column, and the centre, must both be fully
    // opaque.
    EXPECT_EQ(icon.At(size / 2, 1).a, 255) << "tile";
    EXPECT_EQ(icon.At(size / 2, size / 2).a, 255) << "tile";
    bool green = false;
    bool car = false;
    bool red = false;
    // Each flag needs only one matching opaque pixel anywhere: exact green for the arrow, all
    // channels above 150 for the car, and strong red with little green.
    for (const Rgba& p : icon.pixels) {
      green = green || (p.r == 0 && p.g == 176 && p.b == 80 && p.a == 255);
      car = car || (p.r > 150 && p.g > 150 && p.b > 150 && p.a == 255);
      red = red || (p.r > 200 && p.g < 40 && p.a == 255);
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(car);
    EXPECT_TRUE(red);
  }
}

TEST(IconTest, SmallestSizeIsDrawnOnWholePixels) {
  // At 16 pixels the arrow and the car are whole pixels of their own colours: no blurred
  // edge inside the tile.
  const Picture icon = Load(kResources + "/icon-16.png");
  // Everything brighter than 150 lies within columns 3 to 12 and rows 2 to 14; the loop below
  // checks each pixel of that box.
  EXPECT_EQ(InkBounds(icon, {0, 0, 15, 15}, 150), (Area{3, 2, 12, 14}));
  for (int y = 2; y <= 14; ++y) {
    for (int x = 3; x <= 12; ++x) {
      const Rgba& p = icon.At(x, y);
      // A pixel passes as dark tile, exact arrow green, light neutral grey or red. A half-tone
      // such as 0, 88, 40 between the tile and the green matches none of these.
      const bool tile = MaxChannel(p) < 60;
      const bool green = p.r == 0 && p.g == 176 && p.b == 80;
      const bool grey = p.r > 150 && std::abs(p.r - p.b) < 10;
      const bool red = p.r > 200 && p.g < 40;
      EXPECT_TRUE(tile || green || grey || red) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(YellowCarTest, IsAYellowCarWithTransparencyAroundIt) {
  const Picture car = Load(kExamples + "/yellowcar.png");
  ASSERT_EQ(car.width, 145);
  ASSERT_EQ(car.height, 89);
  EXPECT_EQ(car.transparency, png::ptmPartial);
  // The four corners and the middle of the top row must be fully transparent.
  for (const auto& [x, y] : {std::pair{0, 0}, {144, 0}, {0, 88}, {144, 88}, {72, 0}}) {
    EXPECT_EQ(car.At(x, y).a, 0) << "(" << x << ", " << y << ")";
  }
  int transparent = 0;
  int opaque = 0;
  int partial = 0;
  int yellow = 0;
  for (const Rgba& p : car.pixels) {
    if (p.a == 0) ++transparent;
    if (p.a == 255) ++opaque;
    if (p.a > 0 && p.a < 255) ++partial;
    // Yellow here means opaque, with strong red and green and little blue.
    if (p.a == 255 && p.r > 200 && p.g > 140 && p.b < 100) ++yellow;
  }
  // 145 * 89 is 12905 pixels. With integer division the floors are 645 transparent, 6452 opaque
  // and 2581 yellow.
  EXPECT_GT(transparent, 145 * 89 / 20);
  EXPECT_GT(opaque, 145 * 89 / 2);
  EXPECT_GT(partial, 100) << "soft edges";
  EXPECT_GT(yellow, 145 * 89 / 5);
}

}  // namespace
}  // namespace artwork_test
