#pragma once

#include <cstdint>
#include <span>

namespace graphics {

// The face that fonts fall back on where the system gives none (Linux): DejaVu Sans cut
// down to the Latin-1 characters, with its missing glyph, a box, for every other one.
// Compiled into the program from fonts/fallback_face.ttf (fonts/LICENSE tells its terms).
std::span<const std::uint8_t> FallbackFaceData();

}  // namespace graphics
