/*
 * Paints antialiased shapes and masks onto a grid of premultiplied-alpha pixels and reads them
 * back as 8-bit RGBA. Shape painting and erasing go through ForEachCovered, which visits only
 * pixels with nonzero coverage inside the canvas; painting then blends each pixel through Over,
 * and Pixel undoes the premultiplication only on reading.
 */
#include "tools/artwork/canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

std::uint8_t ToByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

Rgb Mix(Rgb from, Rgb to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

void Canvas::Fill(Rgb colour) {
  for (Premultiplied& p : pixels_) p = {colour.r, colour.g, colour.b, 1.0};
}

// Source-over on premultiplied values: red 255 at alpha 0.5 over opaque white gives r 255, g
// 127.5, a 1, which Pixel reads as 255, 128, 128, 255. x and y must lie inside the canvas.
void Canvas::Over(int x, int y, Rgb colour, double alpha) {
  if (alpha <= 0) return;
  Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const double keep = 1.0 - alpha;
  p.r = colour.r * alpha + p.r * keep;
  p.g = colour.g * alpha + p.g * keep;
  p.b = colour.b * alpha + p.b * keep;
  p.a = alpha + p.a * keep;
}

void Canvas::Paint(const Shape& shape, Rgb colour, double opacity) {
  Paint(
      shape, [colour](double, double) { return colour; }, opacity);
}

void Canvas::Paint(const Shape& shape, const std::function<Rgb(double x, double y)>& colour,
                   double opacity) {
  ForEachCovered(shape, [&](int x, int y, double coverage) {
    // The colour is sampled at the pixel's centre, and opacity scales the coverage.
    Over(x, y, colour(x + 0.5, y + 0.5), coverage * opacity);
  });
}

void Canvas::Paint(const Mask& mask, Rgb colour) {
  for (int y = 0; y < std::min(height_, mask.height); ++y) {
    for (int x = 0; x < std::min(width_, mask.width); ++x) Over(x, y, colour, mask.At(x, y));
  }
}

void Canvas::Erase(const Shape& shape) {
  ForEachCovered(shape, [&](int x, int y, double coverage) {
    const double keep = 1.0 - coverage;
    Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    p = {p.r * keep, p.g * keep, p.b * keep, p.a * keep};
  });
}

void Canvas::ForEachCovered(const Shape& shape,
                            const std::function<void(int x, int y, double coverage)>& visit) const {
  const Bounds e = shape.Extent();
  // Floor and ceil widen the extent to whole pixels before it is clipped to the canvas.
  const int x0 = std::max(0, static_cast<int>(std::floor(e.left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(e.top)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(e.right)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(e.bottom)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double coverage = shape.Coverage(x, y);
      if (coverage > 0) visit(x, y, coverage);
    }
  }
}

Rgba8 Canvas::Pixel(int x, int y) const {
  const Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const std::uint8_t alpha = ToByte(p.a * 255.0);
  // A pixel whose alpha rounds to zero reads as transparent black, so no division by zero alpha
  // happens.
  if (alpha == 0) return {0, 0, 0, 0};
  return {ToByte(p.r / p.a), ToByte(p.g / p.a), ToByte(p.b / p.a), alpha};
}

}  // namespace artwork
