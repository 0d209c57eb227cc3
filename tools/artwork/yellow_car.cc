#include "tools/artwork/yellow_car.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

constexpr int kWidth = 145;
constexpr int kHeight = 89;
// The car is symmetric about this column boundary.
constexpr double kMiddle = kWidth / 2.0;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPaintLight{255, 220, 64};
constexpr Rgb kPaint{246, 196, 22};
constexpr Rgb kPaintShade{196, 142, 8};
constexpr Rgb kTyre{20, 20, 22};
constexpr Rgb kPlastic{44, 44, 48};
constexpr Rgb kPlasticEdge{78, 78, 84};
constexpr Rgb kGlassTop{58, 68, 82};
constexpr Rgb kGlassBottom{14, 16, 20};
constexpr Rgb kLampMiddle{255, 54, 36};
constexpr Rgb kLampRim{140, 8, 6};
constexpr Rgb kPlate{236, 236, 226};
constexpr Rgb kPlateText{40, 40, 44};

// Mirrors a shape's points about the car's middle, for parts that come in pairs.
Polygon Mirrored(const std::vector<Point>& points) {
  std::vector<Point> mirrored;
  for (const Point& p : points) mirrored.push_back({2 * kMiddle - p.x, p.y});
  return Polygon(mirrored);
}

Bounds MirroredBox(Bounds b) {
  return {2 * kMiddle - b.right, b.top, 2 * kMiddle - b.left, b.bottom};
}

void PaintPair(Canvas& canvas, const std::vector<Point>& left, Rgb colour) {
  canvas.Paint(Polygon(left), colour);
  canvas.Paint(Mirrored(left), colour);
}

// A tail light: bright in its middle, darker towards its rim.
void PaintLamp(Canvas& canvas, const Polygon& lamp) {
  const Bounds e = lamp.Extent();
  const double cx = (e.left + e.right) / 2;
  const double cy = (e.top + e.bottom) / 2;
  const double rx = (e.right - e.left) / 2;
  const double ry = (e.bottom - e.top) / 2;
  canvas.Paint(lamp, [=](double x, double y) {
    const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return Mix(kLampMiddle, kLampRim, std::clamp(d * d, 0.0, 1.0));
  });
}

}  // namespace

Canvas DrawYellowCar() {
  Canvas canvas(kWidth, kHeight);

  // A soft shadow on the road: stacked ellipses, each a little darker and smaller.
  for (int i = 0; i < 6; ++i) {
    const double grow = 6 - i;
    canvas.Paint(Ellipse({6 - grow, 78 - grow / 2, 139 + grow, 88 + grow / 3}), kBlack, 0.16);
  }

  // Tyres, showing below the body.
  canvas.Paint(RoundedRect({16, 62, 38, 86}, 4), kTyre);
  canvas.Paint(RoundedRect(MirroredBox({16, 62, 38, 86}), 4), kTyre);

  // Door mirrors on short stalks.
  canvas.Paint(RoundedRect({3, 28, 16, 38}, 3.5), kPaint);
  canvas.Paint(RoundedRect(MirroredBox({3, 28, 16, 38}), 3.5), kPaint);
  PaintPair(canvas, {{14, 32}, {24, 33}, {24, 37}, {14, 36}}, kPaintShade);

  // The cabin: roof and pillars around the rear window.
  const auto paint_shading = [](double, double y) {
    return y < 40 ? Mix(kPaintLight, kPaint, std::clamp((y - 4) / 36, 0.0, 1.0))
                  : Mix(kPaint, kPaintShade, std::clamp((y - 40) / 32, 0.0, 1.0));
  };
  canvas.Paint(Polygon({{38, 4}, {107, 4}, {111, 6}, {126, 38}, {19, 38}, {34, 6}}), paint_shading);
  canvas.Paint(Polygon({{42, 11}, {103, 11}, {117, 33}, {28, 33}}), [](double, double y) {
    return Mix(kGlassTop, kGlassBottom, std::clamp((y - 11) / 22, 0.0, 1.0));
  });
  // A faint reflection across the glass.
  canvas.Paint(Polygon({{52, 11}, {64, 11}, {46, 33}, {34, 33}}), {255, 255, 255}, 0.07);
  // The third brake light along the top of the glass.
  canvas.Paint(RoundedRect({58, 12, 87, 14}, 1), kLampMiddle);

  // The body below the window, slightly rounded at its corners.
  canvas.Paint(RoundedRect({8, 34, 137, 70}, 7), paint_shading);
  // The shoulder catches the light; the trunk lid's edge is a thin shadow.
  canvas.Paint(Cells(14, 36, 130, 36), {255, 236, 140}, 0.7);
  canvas.Paint(Polygon({{40, 40}, {105, 40}, {103, 58}, {42, 58}}), kPaintShade, 0.18);
  canvas.Paint(Polygon({{42, 41}, {103, 41}, {101.5, 57}, {43.5, 57}}), paint_shading);

  // Tail lights reaching round the corners.
  const Polygon left_lamp({{9, 40}, {38, 40}, {36, 50}, {12, 52}, {9, 48}});
  PaintLamp(canvas, left_lamp);
  PaintLamp(canvas, Mirrored({{9, 40}, {38, 40}, {36, 50}, {12, 52}, {9, 48}}));

  // A badge above the licence plate.
  canvas.Paint(Ellipse({67, 43, 78, 48}), {120, 120, 124});

  // The licence plate, with characters suggested by bars.
  canvas.Paint(RoundedRect({53, 50, 92, 61}, 1.5), kPlateText);
  canvas.Paint(RoundedRect({54, 51, 91, 60}, 1), kPlate);
  for (double x : {57.0, 61.0, 68.0, 72.0, 76.0, 83.0, 87.0}) {
    canvas.Paint(Cells(static_cast<int>(x), 53, static_cast<int>(x) + 1, 57), kPlateText);
  }

  // Bumper in dark plastic, with a lighter top edge and reflectors.
  canvas.Paint(RoundedRect({9, 62, 136, 74}, 5), kPlastic);
  canvas.Paint(Polygon({{13, 62}, {132, 62}, {133, 63.2}, {12, 63.2}}), kPlasticEdge);
  canvas.Paint(RoundedRect({15, 66, 27, 69}, 1.5), kLampRim);
  canvas.Paint(RoundedRect(MirroredBox({15, 66, 27, 69}), 1.5), kLampRim);
  return canvas;
}

}  // namespace artwork
