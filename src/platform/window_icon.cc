#include "platform/window_icon.h"

#include <algorithm>
#include <cstddef>

namespace platform {
namespace {

int Extent(const IconImage& image) { return std::max(image.width, image.height); }

}  // namespace

bool IsUsableIcon(const IconImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() ==
             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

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
  std::vector<unsigned long> data;
  for (const IconImage& image : images) {
    if (!IsUsableIcon(image)) continue;
    data.push_back(static_cast<unsigned long>(image.width));
    data.push_back(static_cast<unsigned long>(image.height));
    data.insert(data.end(), image.pixels.begin(), image.pixels.end());
  }
  return data;
}

}  // namespace platform
