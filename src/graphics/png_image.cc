#include "graphics/graphic.h"

namespace graphics {

void TPngImage::LoadFromStream(png::Source& source) {
  // Decode returns the picture whole or throws, so the old picture stays on failure.
  image_ = png::Decode(source, png::PixelOrder::kBgra);
}

void TPngImage::Draw(Canvas& canvas, const Rect& dest) const { canvas.DrawImage(image_, dest); }

}  // namespace graphics
