#include "tools/artwork/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace artwork {
namespace {

constexpr Rgb kTileTop{50, 56, 64};
constexpr Rgb kTileBottom{24, 27, 32};
constexpr Rgb kGreen{0, 176, 80};
constexpr Rgb kCar{164, 161, 159};
constexpr Rgb kGlass{6, 7, 9};
constexpr Rgb kRed{232, 16, 12};

void DrawTile(Canvas& canvas, double radius) {
  const double size = canvas.Width();
  canvas.Paint(RoundedRect({0, 0, size, size}, radius),
               [size](double, double y) { return Mix(kTileTop, kTileBottom, y / size); });
}

// Paints one pixel per character: G green, W car grey, K glass, R tail light; anything
// else leaves the tile showing.
void PaintPixels(Canvas& canvas, const std::string_view* rows, int count) {
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      Rgb colour;
      switch (rows[y][static_cast<std::size_t>(x)]) {
        case 'G':
          colour = kGreen;
          break;
        case 'W':
          colour = kCar;
          break;
        case 'K':
          colour = kGlass;
          break;
        case 'R':
          colour = kRed;
          break;
        default:
          continue;
      }
      canvas.Paint(Cells(x, y, x, y), colour);
    }
  }
}

Canvas DrawSmall16() {
  static constexpr std::array<std::string_view, 16> kRows = {
      "................",  //
      "................",  //
      ".......GG.......",  //
      "......GGGG......",  //
      ".....GGGGGG.....",  //
      "....GGGGGGGG....",  //
      "......GGGG......",  //
      "......GGGG......",  //
      "................",  //
      ".....WWWWWW.....",  //
      "....WKKKKKKW....",  //
      "...WWWWWWWWWW...",  //
      "...RRKWWWWKRR...",  //
      "...WWWWWWWWWW...",  //
      "...WW......WW...",  //
      "................",  //
  };
  Canvas canvas(16, 16);
  DrawTile(canvas, 3);
  PaintPixels(canvas, kRows.data(), static_cast<int>(kRows.size()));
  return canvas;
}

Canvas DrawSmall24() {
  static constexpr std::array<std::string_view, 24> kRows = {
      "........................",  //
      "........................",  //
      "...........GG...........",  //
      "..........GGGG..........",  //
      ".........GGGGGG.........",  //
      "........GGGGGGGG........",  //
      ".......GGGGGGGGGG.......",  //
      "..........GGGG..........",  //
      "..........GGGG..........",  //
      "..........GGGG..........",  //
      "........................",  //
      "........WWWWWWWW........",  //
      ".......WWKKKKKKWW.......",  //
      "......WWKKKKKKKKWW......",  //
      ".....WWWWWWWWWWWWWW.....",  //
      "....WRRRKKWWWWKKRRRW....",  //
      "....WRRRKKWWWWKKRRRW....",  //
      "....WWWWWWWWWWWWWWWW....",  //
      "....WWWWWWWWWWWWWWWW....",  //
      ".....WWW........WWW.....",  //
      ".....WWW........WWW.....",  //
      "........................",  //
      "........................",  //
      "........................",  //
  };
  Canvas canvas(24, 24);
  DrawTile(canvas, 4);
  PaintPixels(canvas, kRows.data(), static_cast<int>(kRows.size()));
  return canvas;
}

// Larger sizes are drawn from shapes laid out on a grid of 32 units. Every point is rounded
// to a whole pixel, so that level and upright edges stay crisp at 48 pixels too and only the
// slanted ones are smoothed.
Canvas DrawLarge(int size) {
  const double u = size / 32.0;
  auto at = [u](double x, double y) { return Point{std::round(x * u), std::round(y * u)}; };
  auto cells = [&at](double left, double top, double right, double bottom) {
    return Polygon({at(left, top), at(right, top), at(right, bottom), at(left, bottom)});
  };
  Canvas canvas(size, size);
  DrawTile(canvas, 6 * u);

  // The arrow of adaptive cruise control.
  canvas.Paint(Polygon({at(16, 3), at(23, 10), at(9, 10)}), kGreen);
  canvas.Paint(cells(14, 10, 18, 14), kGreen);

  // The own car from behind, drawn like the scene's: roof, rear window between slanted
  // pillars, trunk lid, lamp row with tail lights either side of the plate, bumper, wheels.
  // Lit from above like the scene: a touch lighter at the roof than at the wheels.
  const auto car = [size](double, double y) {
    return Mix({178, 175, 173}, {148, 145, 143}, std::clamp((y / size - 0.45) / 0.5, 0.0, 1.0));
  };
  canvas.Paint(Polygon({at(12, 17), at(20, 17), at(22, 20), at(10, 20)}), kGlass);
  canvas.Paint(cells(10, 15, 22, 17), car);
  canvas.Paint(Polygon({at(10, 17), at(12, 17), at(10, 20), at(8, 20)}), car);
  canvas.Paint(Polygon({at(20, 17), at(22, 17), at(24, 20), at(22, 20)}), car);
  canvas.Paint(cells(7, 20, 25, 22), car);
  canvas.Paint(cells(6, 22, 26, 28), car);
  canvas.Paint(cells(7, 23, 11, 25), kRed);
  canvas.Paint(cells(21, 23, 25, 25), kRed);
  canvas.Paint(cells(11, 23, 13, 25), kGlass);
  canvas.Paint(cells(19, 23, 21, 25), kGlass);
  canvas.Paint(cells(7, 28, 11, 30), car);
  canvas.Paint(cells(21, 28, 25, 30), car);
  return canvas;
}

}  // namespace

Canvas DrawIcon(int size) {
  switch (size) {
    case 16:
      return DrawSmall16();
    case 24:
      return DrawSmall24();
    case 32:
    case 48:
    case 256:
      return DrawLarge(size);
    default:
      throw std::invalid_argument("no icon of that size");
  }
}

}  // namespace artwork
