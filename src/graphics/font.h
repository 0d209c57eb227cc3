#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace graphics {

struct Glyph;

// A font face at one pixel size, anti-aliased, from the system's own text machinery:
// - Linux: FreeType. The face is the application's own (see FindOwnFontFile, in Wine's
//   font directory) when it has the family, otherwise found through fontconfig by family
//   name, falling back to the desktop's sans-serif face, and at last to the face that the
//   program carries (font_fallback.h) when the system gives none that opens: no fonts
//   installed, a configuration that can't be read, too little memory or too few
//   descriptors. A family is looked up once (see PrepareFontFace); every font of it then
//   shares the face found, opened once, so that later fonts need neither fontconfig nor
//   a descriptor.
// - Windows: GDI. The family is asked of GDI's font mapper, which stands in its nearest
//   installed face for one that isn't installed, as every other program there does.
// `height` follows the convention of stored descriptions (and of GDI's LOGFONT): negative
// is the character height in pixels (the em size, without internal leading), positive the
// cell height (ascent plus descent), 0 the default of 12 pixels character height.
// Fonts are made and used on one thread. Throws EFontError (graphics/errors.h) only when
// no face at all can be opened (on Linux: not even the program's own, for lack of
// memory).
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
  // The file the face came from; empty for the face that the program carries, and on
  // Windows, where GDI doesn't say which file it draws with.
  const std::string& FilePath() const;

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

// Looks for the face of `family` now rather than when the first text is drawn: a program
// calls it at start-up, before its first window shows, so that whatever the system lacks
// (fonts, memory, descriptors) is met there, once, and never in the middle of a paint.
// Fonts of the family made later take the face found now. Throws EFontError as the
// font's constructor does.
void PrepareFontFace(const std::string& family);

}  // namespace graphics
