#pragma once

// The inside of Font, shared with Canvas::DrawText.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/font.h"

namespace graphics {

// The process's FreeType library and fontconfig configuration, made on first use and
// released with the last font that uses them.
class FontLibrary;

// One rendered glyph: an 8-bit coverage bitmap placed relative to the pen on the
// baseline, and the pen's advance in whole pixels.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, row by row
};

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

struct Font::Impl {
  std::shared_ptr<FontLibrary> library;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
  std::string file;
  int ascent = 0;
  int descent = 0;
  // Glyphs are rendered once per font and kept; drawing the same text again only
  // copies coverage.
  mutable std::unordered_map<char32_t, Glyph> cache;

  const Glyph& GlyphFor(char32_t code_point) const;
};

}  // namespace graphics
