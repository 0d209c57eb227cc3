#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/artwork/shape.h"

namespace artwork {

// A colour with channels from 0 to 255, kept fractional until the picture is written.
struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
};

// Blends two colours: `t` = 0 gives `from`, 1 gives `to`.
Rgb Mix(Rgb from, Rgb to, double t);

// Coverage of each pixel, from 0 to 1, row by row; used for text.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<double> coverage;
  double At(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// A picture being drawn: premultiplied colour and alpha per pixel, fully transparent at
// first. Shapes are painted over what is there with their exact coverage of each pixel,
// so edges on whole pixel boundaries stay crisp and every other edge is anti-aliased.
class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Makes every pixel opaque `colour`.
  void Fill(Rgb colour);
  // Paints `colour` at `opacity` over the parts of the picture that `shape` covers.
  void Paint(const Shape& shape, Rgb colour, double opacity = 1.0);
  // The same with a colour that varies over the shape, sampled at each pixel's centre.
  void Paint(const Shape& shape, const std::function<Rgb(double x, double y)>& colour,
             double opacity = 1.0);
  // Paints `colour` through a coverage mask of the canvas's size.
  void Paint(const Mask& mask, Rgb colour);
  // Removes coverage: the pixels that `shape` covers become transparent in proportion.
  void Erase(const Shape& shape);

  // The pixel with straight (not premultiplied) colour, rounded to 8 bits.
  Rgba8 Pixel(int x, int y) const;

 private:
  struct Premultiplied {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
  };
  void Over(int x, int y, Rgb colour, double alpha);
  // Calls `visit` with each pixel of the canvas that `shape` covers at all, and how much.
  void ForEachCovered(const Shape& shape,
                      const std::function<void(int x, int y, double coverage)>& visit) const;

  int width_;
  int height_;
  std::vector<Premultiplied> pixels_;
};

}  // namespace artwork
