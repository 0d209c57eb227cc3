#pragma once

#include <string_view>

#include "platform/sdl/desktop.h"

namespace platform {

// Densities outside this range are taken as its nearest end, so that a mistyped setting
// gives a usable window rather than one of a few pixels or a canvas too large to allocate.
inline constexpr int kMinPixelsPerInch = 24;
inline constexpr int kMaxPixelsPerInch = 960;

// The pixel density that an X resource database in text form ("name:\tvalue" lines, as in
// the root window's RESOURCE_MANAGER property) sets with `Xft.dpi`, rounded to the nearest
// integer; kDefaultPixelsPerInch when it sets none or no positive number.
int ParseXftDpi(std::string_view resources);

}  // namespace platform
