#include "tools/artwork/scene.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace artwork {
namespace {

constexpr int kWidth = 153;
constexpr int kHeight = 103;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTailLightCentre{255, 0, 0};
constexpr Rgb kTailLightRim{136, 1, 0};

// The car is a flat drawing in warm grey, lit a little from above: the roof is the lightest
// part and the tone falls evenly towards the wheels, staying within 142 to 166.
Rgb CarGrey(double y) {
  const double t = std::clamp((y - 70.0) / 31.0, 0.0, 1.0);
  return Mix({166, 163, 161}, {148, 145, 143}, t);
}

void PaintCar(Canvas& canvas, const Shape& shape) {
  canvas.Paint(shape, [](double, double y) { return CarGrey(y); });
}

// A tail light shades from pure red in its middle to dark red at its rim; its rows and
// columns are filled completely.
void PaintTailLight(Canvas& canvas, int first_column, int last_column) {
  constexpr int kTop = 83;
  constexpr int kBottom = 86;
  const double cx = (first_column + last_column + 1) / 2.0;
  const double cy = (kTop + kBottom + 1) / 2.0;
  const double rx = (last_column - first_column) / 2.0;
  const double ry = (kBottom - kTop) / 2.0;
  canvas.Paint(Cells(first_column, kTop, last_column, kBottom), [=](double x, double y) {
    // Distance from the middle, 1 at the centres of the outermost pixels.
    const double d = std::max(std::abs(x - cx) / rx, std::abs(y - cy) / ry);
    const double t = std::clamp((d - 0.3) / 0.7, 0.0, 1.0);
    Rgb colour = Mix(kTailLightCentre, kTailLightRim, t * t);
    colour.g = std::round(colour.g);
    return colour;
  });
}

}  // namespace

Canvas DrawScene() {
  Canvas canvas(kWidth, kHeight);
  canvas.Fill(kBlack);

  // Roof.
  PaintCar(canvas, Cells(61, 70, 96, 72));
  // Rear window pillars: 3.5 pixels wide across, slanting outward from the roof's ends to
  // the trunk lid; the glass between them stays black.
  PaintCar(canvas, Polygon({{61.0, 73.0}, {64.5, 73.0}, {60.5, 79.0}, {57.0, 79.0}}));
  PaintCar(canvas, Polygon({{93.5, 73.0}, {97.0, 73.0}, {101.0, 79.0}, {97.5, 79.0}}));
  // Trunk lid.
  PaintCar(canvas, Cells(55, 79, 102, 81));
  // Lamp row: grey sides around black, tail lights at the outer ends, the licence plate
  // between them.
  PaintCar(canvas, Cells(54, 82, 55, 88));
  PaintCar(canvas, Cells(102, 82, 103, 88));
  PaintTailLight(canvas, 56, 65);
  PaintTailLight(canvas, 92, 101);
  PaintCar(canvas, Cells(70, 84, 87, 86));
  // Bumper.
  PaintCar(canvas, Cells(54, 89, 103, 91));
  // The slot under the bumper, with grey sides.
  PaintCar(canvas, Cells(55, 92, 56, 94));
  PaintCar(canvas, Cells(101, 92, 102, 94));
  // The band below the slot, and the wheels.
  PaintCar(canvas, Cells(55, 95, 102, 95));
  PaintCar(canvas, Cells(55, 96, 60, 100));
  PaintCar(canvas, Cells(97, 96, 102, 100));
  return canvas;
}

}  // namespace artwork
