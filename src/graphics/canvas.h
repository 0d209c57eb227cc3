#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/geometry.h"

namespace graphics {

class Font;

// A software drawing surface of 32-bit pixels (0xAARRGGBB, alpha kept at 255) with a
// clip rectangle. Every drawing call honours the clip; nothing outside it changes. The
// primitives ignore the alpha of the colours they are given: what they draw is opaque.
// The pixels are the canvas's own, or memory of someone else's that it draws into (see
// Wrap), such as a window's.
class Canvas {
 public:
  Canvas() = default;
  // Throws base::EOutOfMemory when the pixels can't be had.
  Canvas(int width, int height, Color fill = Rgb(0, 0, 0));

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changes the size; the content is unspecified afterwards and the clip is the whole.
  // A canvas that wrapped someone else's memory has pixels of its own again.
  void Resize(int width, int height);
  // Draws into `pixels` from now on: `height` rows of `width` pixels, `pitch_bytes` (a
  // multiple of 4, at least 4 * `width`) apart, owned by the caller and left as they are.
  // The memory must stay valid while the canvas draws into it. The canvas's own pixels
  // are released; the clip is the whole.
  void Wrap(Color* pixels, int width, int height, int pitch_bytes);
  // Whether the canvas draws into exactly this memory of someone else's.
  bool Wraps(const Color* pixels, int width, int height, int pitch_bytes) const {
    return external_ != nullptr && external_ == pixels && width_ == width && height_ == height &&
           stride_ * 4 == pitch_bytes;
  }
  bool IsWrapping() const { return external_ != nullptr; }

  Color* Row(int y) { return Base() + static_cast<std::size_t>(y) * stride_; }
  const Color* Row(int y) const { return Base() + static_cast<std::size_t>(y) * stride_; }
  Color Pixel(int x, int y) const { return Row(y)[x]; }
  const Color* Data() const { return Base(); }
  int PitchBytes() const { return stride_ * 4; }

  // The clip is always inside the canvas.
  const Rect& Clip() const { return clip_; }
  void SetClip(const Rect& clip);
  Rect Bounds() const { return {0, 0, width_, height_}; }

  void FillRect(const Rect& r, Color color);
  // One-pixel outline just inside `r`.
  void FrameRect(const Rect& r, Color color);
  // Dotted one-pixel outline just inside `r` (every other pixel inverted), as focus cues are drawn.
  void DrawFocusRect(const Rect& r);
  // A filled triangle pointing up or down whose base spans `r`'s width and tip lies at its
  // centre column; used for arrow glyphs.
  enum class Direction { kUp, kDown };
  void FillArrow(const Rect& r, Direction direction, Color color);
  // Vertical gradient from `top` to `bottom` over `r`.
  void FillGradient(const Rect& r, Color top, Color bottom);

  // Lines one pixel thick: columns [x0, x1) of row `y`, rows [y0, y1) of column `x`.
  void DrawHLine(int x0, int x1, int y, Color color);
  void DrawVLine(int x, int y0, int y1, Color color);
  // `color` laid over `r` with `alpha` (0 transparent .. 255 opaque), for shading.
  void BlendRect(const Rect& r, Color color, std::uint8_t alpha);
  // Rounded rectangles whose corners are quarter circles of `radius` pixels (at most half
  // the shorter side), with anti-aliased edges: filled plainly, filled with a vertical
  // gradient, or outlined one pixel thick just inside `r`.
  void FillRoundRect(const Rect& r, int radius, Color color);
  void FillRoundRectGradient(const Rect& r, int radius, Color top, Color bottom);
  void FrameRoundRect(const Rect& r, int radius, Color color);

  // Draws `bitmap` stretched into `dest` by its transparency: kOpaque copies, kMasked
  // copies all but transparent pixels, kBlended blends over what lies beneath. Bitmap
  // pixel for dest pixel (i, j) is column i*w/W and row j*h/H, cut to integers.
  // Throws base::EOutOfMemory (with the canvas untouched) if working memory can't be had.
  void DrawImage(const Bitmap& bitmap, const Rect& dest);

  // Draws UTF-8 `text` with its baseline at `baseline_y`, starting at `x`, anti-aliased in
  // `color` (its alpha is ignored). The pen advances by Font::TextWidth of the text.
  void DrawText(const Font& font, int x, int baseline_y, std::string_view text, Color color);

 private:
  Color* Base() { return external_ != nullptr ? external_ : pixels_.data(); }
  const Color* Base() const { return external_ != nullptr ? external_ : pixels_.data(); }

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;  // pixels from one row to the next
  Rect clip_;
  std::vector<Color> pixels_;
  Color* external_ = nullptr;  // someone else's memory, drawn into instead of pixels_
};

// Restores a canvas's clip when it leaves scope; the new clip is the old one cut to `r`.
class ClipScope {
 public:
  ClipScope(Canvas& canvas, const Rect& r) : canvas_(canvas), saved_(canvas.Clip()) {
    canvas_.SetClip(saved_.Intersect(r));
  }
  ~ClipScope() { canvas_.SetClip(saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  Canvas& canvas_;
  Rect saved_;
};

}  // namespace graphics
