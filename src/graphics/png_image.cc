#include "graphics/png_image.h"

#include <memory>

#include "graphics/canvas.h"
#include "graphics/graphic_registry.h"

namespace graphics {

void TPngImage::LoadFromStream(png::Source& source) {
  // Decode returns the picture whole or throws, so the old picture stays on failure.
  image_ = png::Decode(source, png::PixelOrder::kBgra);
}

void TPngImage::Draw(Canvas& canvas, const Rect& dest) const { canvas.DrawImage(image_, dest); }

void RegisterPngFormat() {
  RegisterFileFormat("PNG", "Portable Network Graphics", "TPngImage",
                     [] { return std::make_unique<TPngImage>(); });
}

}  // namespace graphics
