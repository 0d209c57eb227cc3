/*
 * Checks that ChooseIcon picks the smallest usable image at least as wide as the wanted size and
 * otherwise falls back to the largest, and that NetWmIconData flattens every usable image into its
 * width, its height and then its pixels, in the order given. It also checks that
 * WriteNetWmIconData hands that same sequence to a callback in pieces. An image counts as unusable
 * when it is empty or when its pixel count differs from width times height.
 */
#include "platform/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

// Every pixel is opaque (0xFF000000) with the side length in its low bits, so Square(1) yields the
// pixel value 0xFF000001 that appears in the expected data below.
IconImage Square(int size) {
  IconImage image;
  image.width = size;
  image.height = size;
  image.pixels.assign(static_cast<std::size_t>(size) * size, 0xFF000000u | size);
  return image;
}

std::vector<IconImage> ApplicationSizes() {
  return {Square(16), Square(24), Square(32), Square(48), Square(256)};
}

TEST(ChooseIconTest, TakesTheSmallestImageThatFillsThePlace) {
  const std::vector<IconImage> images = ApplicationSizes();
  const struct {
    int wanted;
    int chosen;
  } cases[] = {{48, 48}, {40, 48}, {16, 16}, {1, 16}, {49, 256}, {300, 256}};
  for (const auto& c : cases) {
    const IconImage* chosen = ChooseIcon(images, c.wanted);
    ASSERT_NE(chosen, nullptr) << c.wanted;
    EXPECT_EQ(chosen->width, c.chosen) << c.wanted;
  }
}

TEST(ChooseIconTest, PassesOverUnusableImages) {
  IconImage broken = Square(48);
  // One pixel short of 48 x 48 leaves 2303 pixels, so this image must be passed over even though
  // it is the closest fit.
  broken.pixels.pop_back();
  const std::vector<IconImage> images = {Square(32), broken, IconImage{}};
  const IconImage* chosen = ChooseIcon(images, 48);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->width, 32);
  // With nothing usable, and with no images at all, the result is null rather than a broken image.
  EXPECT_EQ(ChooseIcon({broken, IconImage{}}, 48), nullptr);
  EXPECT_EQ(ChooseIcon({}, 48), nullptr);
}

TEST(NetWmIconDataTest, ListsEachUsableImageWithItsSize) {
  IconImage wide;
  wide.width = 2;
  wide.height = 1;
  wide.pixels = {0x80FF0000u, 0xFF00FF00u};
  IconImage broken = Square(4);
  broken.pixels.resize(3);
  const std::vector<unsigned long> data = NetWmIconData({Square(1), broken, wide});
  // Traced: Square(1) gives 1, 1 and one pixel. The 4 x 4 image holding 3 pixels adds nothing. The
  // 2 x 1 image gives 2, 1 and its two pixels in row order.
  const std::vector<unsigned long> expected = {1, 1, 0xFF000001u, 2, 1, 0x80FF0000u, 0xFF00FF00u};
  EXPECT_EQ(data, expected);
}

TEST(NetWmIconDataTest, IsEmptyWithoutUsableImages) {
  EXPECT_TRUE(NetWmIconData({}).empty());
  EXPECT_TRUE(NetWmIconData({IconImage{}}).empty());
}

// Written in pieces, the value is the same whatever the size of a piece, every piece
// full but the last, and a piece boundary anywhere: inside a picture, between its size
// and its pixels, between pictures.
TEST(NetWmIconDataTest, InPiecesIsTheSameValueWhateverThePieceSize) {
  IconImage broken = Square(3);
  broken.pixels.pop_back();
  const std::vector<IconImage> images = {Square(2), broken, Square(3)};
  const std::vector<unsigned long> whole = NetWmIconData(images);
  // The 2 x 2 adds two size items and 4 pixels, the broken 3 x 3 adds nothing, and the last 3 x 3
  // adds two size items and 9 pixels.
  ASSERT_EQ(whole.size(), 2u + 4 + 2 + 9);
  // With whole laid out as [2, 2, 4 pixels, 3, 3, 9 pixels], a size of 2 cuts between a size and
  // its pixels, 5 cuts inside the first picture and 6 cuts between pictures. The whole size and
  // one more each give a single piece.
  for (const std::size_t max_items :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{6},
        whole.size(), whole.size() + 1, std::size_t{4096}}) {
    std::vector<std::size_t> sizes;
    std::vector<unsigned long> joined;
    WriteNetWmIconData(images, max_items, [&](const unsigned long* items, std::size_t count) {
      sizes.push_back(count);
      joined.insert(joined.end(), items, items + count);
    });
    EXPECT_EQ(joined, whole) << max_items;
    // A size of zero is expected to act as one item per piece.
    const std::size_t limit = std::max<std::size_t>(max_items, 1);
    ASSERT_FALSE(sizes.empty()) << max_items;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_GT(sizes[i], 0u) << max_items;
      // Only the last piece may be shorter than the limit; a run of pieces that ends early would
      // fail here.
      if (i + 1 < sizes.size()) {
        EXPECT_EQ(sizes[i], limit) << max_items;
      }
    }
  }
  int calls = 0;
  // With no usable image the callback must never be called, not even once with zero items.
  WriteNetWmIconData({broken, IconImage{}}, 4, [&](const unsigned long*, std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace platform
