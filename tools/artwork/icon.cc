#include "tools/artwork/icon.h"

#include <array>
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

// Larger sizes are drawn from shapes laid out on a grid of 32 units, whose edges fall on
// whole pixels at 32 and 256 and on whole or half pixels at 48.
Canvas DrawLarge(int size) {
  const double u = size / 32.0;
  auto cells = [u](double left, double top, double right, double bottom) {
    return Polygon({{left * u, top * u},
                    {right * u, top * u},
                    {right * u, bottom * u},
                    {left * u, bottom * u}});
  };
  Canvas canvas(size, size);
  DrawTile(canvas, 6 * u);

  // The arrow of adaptive cruise control.
  canvas.Paint(Polygon({{16 * u, 3 * u}, {23 * u, 10 * u}, {9 * u, 10 * u}}), kGreen);
  canvas.Paint(cells(14, 10, 18, 14), kGreen);

  // The own car from behind, drawn like the scene's: roof, rear window between slanted
  // pillars, trunk lid, lamp row with tail lights and plate, bumper, wheels.
  canvas.Paint(
      Polygon({{12.5 * u, 18 * u}, {19.5 * u, 18 * u}, {21.5 * u, 21 * u}, {10.5 * u, 21 * u}}),
      kGlass);
  canvas.Paint(cells(10, 16, 22, 18), kCar);
  canvas.Paint(Polygon({{10 * u, 18 * u}, {12.5 * u, 18 * u}, {10.5 * u, 21 * u}, {8 * u, 21 * u}}),
               kCar);
  canvas.Paint(
      Polygon({{19.5 * u, 18 * u}, {22 * u, 18 * u}, {24 * u, 21 * u}, {21.5 * u, 21 * u}}), kCar);
  canvas.Paint(cells(7, 21, 25, 23), kCar);
  canvas.Paint(cells(6, 23, 26, 26), kCar);
  canvas.Paint(cells(7, 23.5, 11, 25.5), kRed);
  canvas.Paint(cells(21, 23.5, 25, 25.5), kRed);
  canvas.Paint(cells(11, 23.5, 13.5, 25.5), kGlass);
  canvas.Paint(cells(18.5, 23.5, 21, 25.5), kGlass);
  canvas.Paint(cells(6, 26, 26, 28), kCar);
  canvas.Paint(cells(7, 28, 11, 30), kCar);
  canvas.Paint(cells(21, 28, 25, 30), kCar);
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
