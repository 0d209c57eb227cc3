#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace graphics {

struct Glyph;

// A font face at one pixel size, anti-aliased, from the system's own text machinery:
// - Linux: FreeType. The face is the application's own (see FindOwnFontFile, in Wine's
//   font directory) when it has the family, otherwise found through fontconfig by family
//   name, falling back to the desktop's sans-serif face.
// - Windows: GDI. The family is asked of GDI's font mapper, which stands in its nearest
//   installed face for one that isn't installed, as every other program there does.
// `height` follows the convention of stored descriptions (and of GDI's LOGFONT): negative
// is the character height in pixels (the em size, without internal leading), positive the
// cell height (ascent plus descent), 0 the default of 12 pixels character height.
// Throws EFontError (graphics/errors.h) when no face can be found or opened.
class Font {
 public:
  Font(std::string family, int height);
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

  const std::string& Family() const { return family_; }
  int Height() const { return height_; }
  // Metrics in pixels.
  int Ascent() const;
  int Descent() const;
  int LineHeight() const;  // ascent + descent (the text height of the face)
  int TextWidth(std::string_view utf8) const;

  // The family name of the face actually used ("Tahoma", or the fallback's name).
  std::string FaceName() const;
#if !defined(_WIN32)
  // The file the face came from. GDI doesn't say which file it draws with, so Windows
  // has no such notion.
  const std::string& FilePath() const;
#endif

  // The glyph of `code_point`, rendered once and kept with the font (the reference stays
  // valid while the font, or the one it is moved into, lives). A character the face lacks
  // gives the face's missing glyph or nothing; text never fails to draw.
  const Glyph& GlyphFor(char32_t code_point) const;

 private:
  struct Impl;

  std::string family_;
  int height_;
  std::unique_ptr<Impl> impl_;
};

#if !defined(_WIN32)
// The file in `directory` holding the regular face of `family`, named as Wine names its
// fonts ("Tahoma": tahoma.ttf, "MS Sans Serif": ms_sans_serif.ttf), when the face in it
// is of that family (compared without regard to case) and neither bold nor italic; an
// empty text otherwise. Throws EFontError when FreeType can't be started.
std::string FindOwnFontFile(const std::string& directory, std::string_view family);
#endif

}  // namespace graphics
