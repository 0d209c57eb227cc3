#pragma once

#include <string>

#include "graphics/graphic.h"
#include "png/decoder.h"

namespace graphics {

// The PNG picture kind.
class TPngImage final : public TGraphic {
 public:
  int Width() const override { return static_cast<int>(image_.width); }
  int Height() const override { return static_cast<int>(image_.height); }
  bool Empty() const override { return image_.pixels.empty(); }
  void LoadFromStream(png::Source& source) override;
  void Draw(Canvas& canvas, const Rect& dest) const override;
  std::string ClassName() const override { return "TPngImage"; }

  png::TPngTransparencyMode TransparencyMode() const { return image_.transparency; }
  const png::Image& Image() const { return image_; }

 private:
  png::Image image_;
};

// Registers the PNG kind under "PNG", "Portable Network Graphics". Idempotent.
void RegisterPngFormat();

}  // namespace graphics
