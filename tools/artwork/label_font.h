#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/artwork/canvas.h"

namespace artwork {

// Where a label's ink must lie: its first and last columns and rows, inclusive.
struct InkBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Raised when the face the labels are drawn in isn't installed.
class MissingFont : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The face of the strip's labels, found through fontconfig and drawn through FreeType
// from its outlines, so that a label can be fitted to exact rows and columns.
class LabelFont {
 public:
  // Finds the face by family and style; throws MissingFont unless exactly that face is
  // installed, since another face would change every letter of the labels.
  LabelFont(const std::string& family, const std::string& style);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  const std::string& File() const { return file_; }

  // Draws `text` (capitals, digits, blanks and "+") into a coverage mask of the given size.
  // The capitals' height fills the box's rows exactly, with the round letters' overshoot
  // trimmed as hinting would at this size; the letter spacing is adjusted so that the ink
  // begins in the box's first column and ends in its last. `weight` thickens the strokes by
  // that many pixels, so that they survive when the picture is shown shrunk.
  Mask Render(std::string_view text, InkBox box, double weight, int width, int height) const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::string file_;
};

}  // namespace artwork
