#include "app/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app_fixture.h"

namespace {

// The face looked for at start-up is the one the main window then draws with.
using StartUpFontTest = MainWindowTest;

TEST_F(StartUpFontTest, TheFamilyLookedForAtStartUpIsTheMainWindowsFont) {
  EXPECT_FALSE(app::MainWindowFontName().empty());
  EXPECT_EQ(app::MainWindowFontName(), Form2->FontName());
}

TEST(StartUpTest, TheMainIconComesAtEverySizeSmallestFirstWithAllItsPixels) {
  const std::vector<platform::IconImage> images = app::LoadMainIcon();
  std::vector<int> sides;
  for (const platform::IconImage& image : images) {
    sides.push_back(image.width);
    EXPECT_EQ(image.height, image.width);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    // The icon is drawn on a transparent ground: its corner lets what lies beneath show
    // through (all but a trace of anti-aliasing), its middle covers it.
    EXPECT_LT(image.pixels.front() >> 24, 16u) << image.width;
    EXPECT_EQ(image.pixels[image.pixels.size() / 2 + image.width / 2] >> 24, 255u) << image.width;
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));
}

}  // namespace
