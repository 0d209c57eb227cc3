/*
 * Picks and serialises icon images for a window. IsUsableIcon keeps only images with a positive
 * size and one pixel for each place. ChooseIcon and both _NET_WM_ICON writers skip every other
 * image. NetWmIconData counts the usable items with the same test, and then collects the pieces
 * that WriteNetWmIconData hands out.
 */
#include "platform/window_icon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

int Extent(const IconImage& image) { return std::max(image.width, image.height); }

}  // namespace

bool IsUsableIcon(const IconImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() ==
             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// The comparisons are strict, so the first of several images of equal extent wins. For example,
// with extents 16, 32 and 48, a size of 24 picks 32; a size of 64 has no fit and falls back to 48.
const IconImage* ChooseIcon(const std::vector<IconImage>& images, int size) {
  const IconImage* smallest_fit = nullptr;
  const IconImage* largest = nullptr;
  for (const IconImage& image : images) {
    if (!IsUsableIcon(image)) continue;
    if (largest == nullptr || Extent(image) > Extent(*largest)) largest = &image;
    if (Extent(image) >= size &&
        (smallest_fit == nullptr || Extent(image) < Extent(*smallest_fit))) {
      smallest_fit = &image;
    }
  }
  return smallest_fit != nullptr ? smallest_fit : largest;
}

std::vector<unsigned long> NetWmIconData(const std::vector<IconImage>& images) {
  std::size_t items = 0;
  for (const IconImage& image : images) {
    // Each usable image adds its width, its height and its pixels, so a 16x16 image adds 258
    // items.
    if (IsUsableIcon(image)) items += 2 + image.pixels.size();
  }
  std::vector<unsigned long> data;
  data.reserve(items);
  // One piece as large as the whole value comes back in a single call; with no usable image
  // nothing is written and `data` stays empty.
  WriteNetWmIconData(images, std::max<std::size_t>(items, 1),
                     [&](const unsigned long* piece, std::size_t count) {
                       data.insert(data.end(), piece, piece + count);
                     });
  return data;
}

void WriteNetWmIconData(const std::vector<IconImage>& images, std::size_t max_items,
                        const std::function<void(const unsigned long*, std::size_t)>& write) {
  // With 0, the size check below could never match, and the piece would grow without bound.
  max_items = std::max<std::size_t>(max_items, 1);
  std::vector<unsigned long> piece;
  piece.reserve(max_items);
  const auto add = [&](unsigned long item) {
    piece.push_back(item);
    if (piece.size() == max_items) {
      write(piece.data(), piece.size());
      piece.clear();
    }
  };
  for (const IconImage& image : images) {
    if (!IsUsableIcon(image)) continue;
    add(static_cast<unsigned long>(image.width));
    add(static_cast<unsigned long>(image.height));
    for (const std::uint32_t pixel : image.pixels) add(pixel);
  }
  if (!piece.empty()) write(piece.data(), piece.size());
}

}  // namespace platform
