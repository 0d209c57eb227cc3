#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {

// The images of an icon file (ICO) whose entries hold PNG pictures, as the application's
// resources store its icon, in the file's order: a 6-byte header giving the count, then
// 16 bytes an entry giving each picture's size and offset. Reading stops at the first entry
// whose picture would lie outside the data, keeping those before it; a picture that
// doesn't read fails the whole reading with the reader's png::EPngError.
std::vector<Bitmap> ReadIconFile(std::span<const std::uint8_t> data);

}  // namespace graphics
