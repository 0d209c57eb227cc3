/*
 * Gives the PNG decoder's output a place as a picture kind. LoadFromStream decodes in blue-first
 * order and converts the result once, through ToBitmap, into the bitmap that Width, Height, Empty
 * and Draw all read. Draw passes that bitmap straight to Canvas::DrawImage. TransparencyMode maps
 * the bitmap's transparency back to the decoder's enumeration, which is the reverse of the mapping
 * ToBitmap applies.
 */
#include "graphics/png_image.h"

#include <memory>
#include <utility>

#include "graphics/canvas.h"
#include "graphics/graphic_registry.h"

namespace graphics {

void TPngImage::LoadFromStream(base::ByteSource& source) {
  // Decode returns the picture whole or throws, so the old picture stays on failure.
  bitmap_ = ToBitmap(png::Decode(source, png::PixelOrder::kBgra));
}

void TPngImage::Draw(Canvas& canvas, const Rect& dest) const { canvas.DrawImage(bitmap_, dest); }

png::TPngTransparencyMode TPngImage::TransparencyMode() const {
  switch (bitmap_.transparency) {
    case Transparency::kOpaque:
      return png::ptmNone;
    case Transparency::kMasked:
      return png::ptmBit;
    case Transparency::kBlended:
      return png::ptmPartial;
  }
  // Reached only for a value outside the three enumerators.
  return png::ptmNone;
}

// Registration overwrites an entry with the same extension, so calling this again leaves one PNG
// kind.
void RegisterPngFormat() {
  RegisterFileFormat("PNG", "Portable Network Graphics", "TPngImage",
                     [] { return std::make_unique<TPngImage>(); });
}

Bitmap ToBitmap(png::Image image) {
  Bitmap bitmap;
  bitmap.width = static_cast<int>(image.width);
  bitmap.height = static_cast<int>(image.height);
  switch (image.transparency) {
    case png::ptmNone:
      bitmap.transparency = Transparency::kOpaque;
      break;
    case png::ptmBit:
      bitmap.transparency = Transparency::kMasked;
      break;
    case png::ptmPartial:
      bitmap.transparency = Transparency::kBlended;
      break;
  }
  bitmap.pixels = std::move(image.pixels);
  // Swapping bytes 0 and 2 turns each R, G, B, A pixel into B, G, R, A.
  if (image.order == png::PixelOrder::kRgba) {
    // Using i + 3 < size leaves any trailing partial pixel untouched.
    for (std::size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4) {
      std::swap(bitmap.pixels[i], bitmap.pixels[i + 2]);
    }
  }
  return bitmap;
}

}  // namespace graphics
