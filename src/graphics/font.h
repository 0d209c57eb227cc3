#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace graphics {

// A font face at one pixel size, found through fontconfig by family name (falling back
// to the desktop's sans-serif face) and rendered with FreeType, anti-aliased.
// `height` follows the convention of stored descriptions: negative is the character
// height in pixels (without internal leading), positive the cell height.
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

  // Implementation detail shared with Canvas::DrawText.
  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::string family_;
  int height_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace graphics
