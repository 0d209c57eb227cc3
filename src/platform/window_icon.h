#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace platform {

// True when the image has a size and exactly one pixel for each place.
bool IsUsableIcon(const IconImage& image);

// The usable image of `images` that suits a place of `size` pixels best: the smallest one
// whose longer side is at least `size`, else the largest; null when none is usable.
const IconImage* ChooseIcon(const std::vector<IconImage>& images, int size);

// The value of the X property _NET_WM_ICON for `images`: for each usable image its width,
// its height and its pixels row by row, each one CARDINAL. Xlib passes 32-bit property
// items as C longs, so the items are longs whatever their width.
std::vector<unsigned long> NetWmIconData(const std::vector<IconImage>& images);

// The same value handed to `write` in pieces of at most `max_items` items (at least one),
// in order, none empty; nothing when no image is usable. A window's icons at every size
// come to over half a megabyte as longs; in pieces they need no more than one piece's
// room, which a property built with one replacing and then appending writes allows.
void WriteNetWmIconData(
    const std::vector<IconImage>& images, std::size_t max_items,
    const std::function<void(const unsigned long* items, std::size_t count)>& write);

}  // namespace platform
