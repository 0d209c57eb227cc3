#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artwork/canvas.h"

namespace artwork {

// Which colour type the file stores. Opaque pictures are written as truecolour so that a
// reader sees no transparency at all; pictures that show what lies beneath them keep alpha.
enum class PngColour : std::uint8_t { kRgb, kRgba };

// Encodes `canvas` as a PNG stream: signature, IHDR (8 bits per sample, no interlace),
// sRGB (perceptual intent), gAMA 45455, pHYs 3779 x 3779 per metre, one IDAT, IEND.
// The output depends only on the pixels, so the same drawing always gives the same bytes.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, PngColour colour);

// Writes `bytes` to `path`, replacing the file; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace artwork
