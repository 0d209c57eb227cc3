#include "ui/stop_icon.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Samples per pixel along each axis; 4 x 4 gives 17 levels of coverage, enough for a
// smooth edge at icon sizes.
constexpr int kSamples = 4;

graphics::Color Mix(graphics::Color under, graphics::Color over, double amount) {
  const auto channel = [&](int shift) {
    const double a = (under >> shift) & 0xFF;
    const double b = (over >> shift) & 0xFF;
    return static_cast<graphics::Color>(std::lround(a + (b - a) * amount)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

void DrawStopIcon(graphics::Canvas& canvas, const graphics::Rect& r) {
  const graphics::Rect area = r.Intersect(canvas.Clip());
  if (area.IsEmpty()) return;
  const double size = std::min(r.Width(), r.Height());
  const double cx = r.left + size / 2;
  const double cy = r.top + size / 2;
  const double radius = size / 2;
  // The X spans the middle of the disc with strokes about a tenth of its size thick.
  const double arm = size * 0.2;
  const double half_stroke = std::max(size * 0.055, 0.75);
  const graphics::Color white = graphics::Rgb(255, 255, 255);

  for (int y = area.top; y < area.bottom; ++y) {
    graphics::Color* row = canvas.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      int in_disc = 0;
      int in_cross = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples;
          const double py = y + (sy + 0.5) / kSamples;
          if (std::hypot(px - cx, py - cy) > radius) continue;
          ++in_disc;
          const double d1 = DistanceToSegment(px, py, cx - arm, cy - arm, cx + arm, cy + arm);
          const double d2 = DistanceToSegment(px, py, cx - arm, cy + arm, cx + arm, cy - arm);
          if (std::min(d1, d2) <= half_stroke) ++in_cross;
        }
      }
      if (in_disc == 0) continue;
      constexpr double kTotal = kSamples * kSamples;
      graphics::Color color = Mix(row[x], kStopIconRed, in_disc / kTotal);
      if (in_cross > 0) color = Mix(color, white, in_cross / static_cast<double>(in_disc));
      row[x] = color;
    }
  }
}

}  // namespace ui
