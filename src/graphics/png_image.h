#pragma once

#include <string>

#include "graphics/bitmap.h"
#include "graphics/graphic.h"
#include "png/decoder.h"

namespace graphics {

// The PNG picture kind. The reader's picture becomes a bitmap once, as it is loaded.
class TPngImage final : public TGraphic {
 public:
  int Width() const override { return bitmap_.width; }
  int Height() const override { return bitmap_.height; }
  bool Empty() const override { return bitmap_.Empty(); }
  void LoadFromStream(base::ByteSource& source) override;
  void Draw(Canvas& canvas, const Rect& dest) const override;
  std::string ClassName() const override { return "TPngImage"; }

  png::TPngTransparencyMode TransparencyMode() const;
  const Bitmap& AsBitmap() const { return bitmap_; }

 private:
  Bitmap bitmap_;
};

// Registers the PNG kind under "PNG", "Portable Network Graphics". Idempotent.
void RegisterPngFormat();

// The reader's picture as a bitmap. Its pixel memory is taken over, not copied, and put
// in the canvas's byte order when the reader was asked for another; its transparency mode
// becomes the bitmap's (ptmNone kOpaque, ptmBit kMasked, ptmPartial kBlended).
Bitmap ToBitmap(png::Image image);

}  // namespace graphics
