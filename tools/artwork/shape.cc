/*
 * Measures how much of each pixel a shape covers. Shape::Coverage rejects pixels outside the
 * shape's Extent and otherwise counts how many of a 16 x 16 grid of points inside the pixel pass
 * the shape's Contains, so each kind of shape needs only a bounding box and an inside test.
 */
#include "tools/artwork/shape.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

// Points tested per pixel in each direction: 16 x 16 gives 256 levels of coverage, as many
// as an 8-bit sample can show.
constexpr int kSamples = 16;

}  // namespace

double Shape::Coverage(int x, int y) const {
  const Bounds e = Extent();
  // Pixel x spans [x, x + 1); with an extent ending at 10, pixel 10 is skipped and pixel 9
  // sampled.
  if (x + 1 <= e.left || x >= e.right || y + 1 <= e.top || y >= e.bottom) return 0.0;
  int inside = 0;
  for (int j = 0; j < kSamples; ++j) {
    // Sample offsets run 1/32, 3/32, up to 31/32, never on a pixel boundary, so an edge along a
    // whole boundary yields exactly 0 or 256 hits.
    const double py = y + (j + 0.5) / kSamples;
    for (int i = 0; i < kSamples; ++i) {
      if (Contains({x + (i + 0.5) / kSamples, py})) ++inside;
    }
  }
  // 128 of 256 samples inside give 0.5.
  return static_cast<double>(inside) / (kSamples * kSamples);
}

Polygon::Polygon(std::vector<Point> points) : points_(std::move(points)) {
  // Reads the first point, so the list must not be empty.
  extent_ = {points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const Point& p : points_) {
    extent_.left = std::min(extent_.left, p.x);
    extent_.top = std::min(extent_.top, p.y);
    extent_.right = std::max(extent_.right, p.x);
    extent_.bottom = std::max(extent_.bottom, p.y);
  }
}

bool Polygon::Contains(Point p) const {
  bool inside = false;
  // Even-odd rule: the flag flips at each edge crossed by a ray to the right of `p`. `j` trails
  // `i`, starting at the last point, so the closing edge counts too.
  for (std::size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
    const Point& a = points_[i];
    const Point& b = points_[j];
    // The half-open test skips horizontal edges, so the division never sees b.y == a.y.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool Ellipse::Contains(Point p) const {
  const double rx = (box_.right - box_.left) / 2;
  const double ry = (box_.bottom - box_.top) / 2;
  const double dx = (p.x - (box_.left + rx)) / rx;
  const double dy = (p.y - (box_.top + ry)) / ry;
  return dx * dx + dy * dy < 1.0;
}

bool RoundedRect::Contains(Point p) const {
  if (p.x < box_.left || p.x >= box_.right || p.y < box_.top || p.y >= box_.bottom) return false;
  // Distance into the corner square, measured from the centre of the corner's circle.
  const double cx = std::clamp(p.x, box_.left + radius_, box_.right - radius_);
  const double cy = std::clamp(p.y, box_.top + radius_, box_.bottom - radius_);
  const double dx = p.x - cx;
  const double dy = p.y - cy;
  // Along the straight sides the clamp leaves p unchanged, so dx or dy is zero there.
  return dx * dx + dy * dy < radius_ * radius_;
}

Bounds Stroke::Extent() const {
  const double half = width_ / 2;
  return {std::min(from_.x, to_.x) - half, std::min(from_.y, to_.y) - half,
          std::max(from_.x, to_.x) + half, std::max(from_.y, to_.y) + half};
}

bool Stroke::Contains(Point p) const {
  const double vx = to_.x - from_.x;
  const double vy = to_.y - from_.y;
  const double length2 = vx * vx + vy * vy;
  // Projection onto the segment, clamped to its ends, which gives round caps; a zero-length stroke
  // is a disc around `from_`.
  double t = length2 > 0 ? ((p.x - from_.x) * vx + (p.y - from_.y) * vy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = p.x - (from_.x + t * vx);
  const double dy = p.y - (from_.y + t * vy);
  return dx * dx + dy * dy < width_ * width_ / 4;
}

Bounds Union::Extent() const {
  // front() needs at least one part.
  Bounds all = parts_.front()->Extent();
  for (const auto& part : parts_) {
    const Bounds e = part->Extent();
    all.left = std::min(all.left, e.left);
    all.top = std::min(all.top, e.top);
    all.right = std::max(all.right, e.right);
    all.bottom = std::max(all.bottom, e.bottom);
  }
  return all;
}

bool Union::Contains(Point p) const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [p](const auto& part) { return part->Contains(p); });
}

}  // namespace artwork
