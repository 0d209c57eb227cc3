#include "graphics/font.h"

#include "base/utf8.h"
#include "graphics/glyph.h"

namespace graphics {

// What every backend shares: measures follow from the glyphs alone, so text is as wide
// as Canvas::DrawText draws it, whichever system rendered the glyphs.

int Font::LineHeight() const { return Ascent() + Descent(); }

int Font::TextWidth(std::string_view utf8) const {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();)
    width += GlyphFor(base::DecodeUtf8(utf8, pos)).advance;
  return width;
}

}  // namespace graphics
