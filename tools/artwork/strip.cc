#include "tools/artwork/strip.h"

#include <memory>

namespace artwork {
namespace {

constexpr int kWidth = 170;
constexpr int kHeight = 566;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLight{223, 223, 223};
constexpr Rgb kMid{128, 128, 128};
constexpr Rgb kSeparatorGrey{191, 191, 191};
constexpr Rgb kUnlit{165, 165, 165};
constexpr Rgb kLit{0, 176, 80};
constexpr Rgb kHead{162, 161, 161};
constexpr Rgb kWheel{114, 114, 114};
constexpr Rgb kHands{191, 191, 191};

// How much the label face's strokes are thickened, in pixels. The face is a thin one, but
// the window shows the strip at about two thirds of its size by dropping whole rows and
// columns, and a stroke of less than two pixels could vanish there.
constexpr double kLabelWeight = 1.2;

// An upward arrow head: a point at `tip_row`, widening evenly to the columns
// first..last, which it keeps over the row `widest_row`.
Polygon ArrowHead(double tip_row, int first_column, int last_column, int widest_row) {
  const double widest = widest_row;
  const double left = first_column;
  const double right = last_column + 1;
  const double middle = (left + right) / 2;
  return Polygon({{middle, tip_row},
                  {right, widest},
                  {right, widest_row + 1.0},
                  {left, widest_row + 1.0},
                  {left, widest}});
}

void DrawFrame(Canvas& canvas) {
  // Lit from the top left: a light line along the top and left, a darker and thicker one
  // along the right and bottom.
  canvas.Paint(Cells(3, 4, 163, 4), kLight);
  canvas.Paint(Cells(3, 5, 3, 560), kLight);
  canvas.Paint(Cells(164, 4, 165, 562), kMid);
  canvas.Paint(Cells(3, 561, 163, 562), kMid);
  // Separators between the tiles.
  canvas.Paint(Cells(4, 142, 163, 142), kLight);
  canvas.Paint(Cells(4, 143, 163, 144), kWhite);
  canvas.Paint(Cells(4, 283, 163, 283), kSeparatorGrey);
  canvas.Paint(Cells(4, 422, 163, 422), kWhite);
}

// FULL AUTO: a wide stem that forks at a crossbar into three upward arrows, between two
// short lane lines.
void DrawFullAuto(Canvas& canvas) {
  canvas.Paint(Cells(78, 30, 91, 111), kUnlit);  // the stem, continuing into the middle arrow
  canvas.Paint(ArrowHead(17, 72, 97, 29), kUnlit);
  canvas.Paint(Cells(54, 51, 115, 59), kUnlit);  // crossbar
  canvas.Paint(Cells(54, 29, 64, 50), kUnlit);   // outer shafts
  canvas.Paint(Cells(105, 29, 115, 50), kUnlit);
  canvas.Paint(Polygon({{59.5, 20}, {68.5, 29}, {50.5, 29}}), kUnlit);
  canvas.Paint(Polygon({{110.5, 20}, {119.5, 29}, {101.5, 29}}), kUnlit);
  canvas.Paint(Cells(56, 66, 60, 111), kUnlit);  // lane lines
  canvas.Paint(Cells(109, 66, 113, 111), kUnlit);
}

// ACC + LKAS: one arrow keeping its lane between two lane lines.
void DrawAccLkas(Canvas& canvas) {
  canvas.Paint(ArrowHead(155, 68, 100, 172), kUnlit);
  canvas.Paint(Cells(74, 173, 94, 248), kUnlit);
  canvas.Paint(Cells(46, 165, 50, 248), kUnlit);
  canvas.Paint(Cells(117, 165, 121, 248), kUnlit);
}

// ACC, the lit mode: one large arrow.
void DrawAcc(Canvas& canvas) {
  canvas.Paint(ArrowHead(292, 50, 118, 326), kLit);
  canvas.Paint(Cells(66, 327, 102, 379), kLit);
}

// NON AUTO: the driver, head above a steering wheel held at its upper left and right.
void DrawNonAuto(Canvas& canvas) {
  canvas.Paint(Ellipse({60, 431, 104, 463}), kHead);

  const auto rim =
      std::make_shared<Difference>(std::make_shared<Ellipse>(Bounds{44, 468, 123, 526}),
                                   std::make_shared<Ellipse>(Bounds{51, 475, 116, 519}));
  const auto hub = std::make_shared<Ellipse>(Bounds{72.5, 489, 94.5, 505});
  // Three spokes, to the left, the right and straight down, a little thinner than the rim.
  const auto left_spoke = std::make_shared<Cells>(50, 494, 73, 499);
  const auto right_spoke = std::make_shared<Cells>(94, 494, 117, 499);
  const auto lower_spoke = std::make_shared<Polygon>(
      std::vector<Point>{{80.5, 504}, {86.5, 504}, {86.5, 520}, {80.5, 520}});
  canvas.Paint(Union({rim, hub, left_spoke, right_spoke, lower_spoke}), kWheel);

  // The hands are ovals with straight middles, so that their outer columns and rows are
  // solidly covered.
  canvas.Paint(RoundedRect({49, 474, 62, 485}, 4.5), kHands);
  canvas.Paint(RoundedRect({104, 474, 118, 485}, 4.5), kHands);
}

}  // namespace

Canvas DrawStrip(const LabelFont& font) {
  Canvas canvas(kWidth, kHeight);
  canvas.Fill(kBlack);
  DrawFrame(canvas);

  DrawFullAuto(canvas);
  DrawAccLkas(canvas);
  DrawAcc(canvas);
  DrawNonAuto(canvas);

  canvas.Paint(font.Render("FULL AUTO", {38, 120, 135, 133}, kLabelWeight, kWidth, kHeight),
               kUnlit);
  canvas.Paint(font.Render("ACC + LKAS", {31, 257, 138, 270}, kLabelWeight, kWidth, kHeight),
               kUnlit);
  canvas.Paint(font.Render("ACC", {67, 388, 102, 401}, kLabelWeight, kWidth, kHeight), kLit);
  canvas.Paint(font.Render("NON AUTO", {33, 538, 132, 551}, kLabelWeight, kWidth, kHeight), kUnlit);
  return canvas;
}

}  // namespace artwork
