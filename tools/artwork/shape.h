#pragma once

#include <memory>
#include <vector>

namespace artwork {

// Coordinates are in pixels with the origin at the top left corner of the picture; the
// pixel in column c and row r covers [c, c + 1) x [r, r + 1).
struct Point {
  double x = 0;
  double y = 0;
};

struct Bounds {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// An area of the plane, told by a test of single points. Coverage of a pixel is measured
// by testing a grid of points inside it, so any area that can answer "is this point
// inside" can be painted.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual Bounds Extent() const = 0;
  virtual bool Contains(Point p) const = 0;
  // The fraction of the pixel at column x, row y that the shape covers.
  double Coverage(int x, int y) const;
};

// An axis-aligned rectangle given by the first and last pixel columns and rows it fills
// completely, the way a picture's rows and columns are counted.
class Cells final : public Shape {
 public:
  Cells(int first_column, int first_row, int last_column, int last_row)
      : left_(first_column), top_(first_row), right_(last_column + 1), bottom_(last_row + 1) {}
  Bounds Extent() const override { return {left_, top_, right_, bottom_}; }
  bool Contains(Point p) const override {
    return p.x >= left_ && p.x < right_ && p.y >= top_ && p.y < bottom_;
  }

 private:
  double left_, top_, right_, bottom_;
};

// A closed polygon, filled by the even-odd rule.
class Polygon final : public Shape {
 public:
  explicit Polygon(std::vector<Point> points);
  Bounds Extent() const override { return extent_; }
  bool Contains(Point p) const override;

 private:
  std::vector<Point> points_;
  Bounds extent_;
};

// An ellipse given by its bounding box.
class Ellipse final : public Shape {
 public:
  explicit Ellipse(Bounds box) : box_(box) {}
  Bounds Extent() const override { return box_; }
  bool Contains(Point p) const override;

 private:
  Bounds box_;
};

// A rectangle with rounded corners of the given radius.
class RoundedRect final : public Shape {
 public:
  RoundedRect(Bounds box, double radius) : box_(box), radius_(radius) {}
  Bounds Extent() const override { return box_; }
  bool Contains(Point p) const override;

 private:
  Bounds box_;
  double radius_;
};

// A straight stroke of the given width with round ends.
class Stroke final : public Shape {
 public:
  Stroke(Point from, Point to, double width) : from_(from), to_(to), width_(width) {}
  Bounds Extent() const override;
  bool Contains(Point p) const override;

 private:
  Point from_, to_;
  double width_;
};

// The part of `outer` that `inner` doesn't cover, such as a ring.
class Difference final : public Shape {
 public:
  Difference(std::shared_ptr<const Shape> outer, std::shared_ptr<const Shape> inner)
      : outer_(std::move(outer)), inner_(std::move(inner)) {}
  Bounds Extent() const override { return outer_->Extent(); }
  bool Contains(Point p) const override { return outer_->Contains(p) && !inner_->Contains(p); }

 private:
  std::shared_ptr<const Shape> outer_, inner_;
};

// Everything that any of the parts covers.
class Union final : public Shape {
 public:
  explicit Union(std::vector<std::shared_ptr<const Shape>> parts) : parts_(std::move(parts)) {}
  Bounds Extent() const override;
  bool Contains(Point p) const override;

 private:
  std::vector<std::shared_ptr<const Shape>> parts_;
};

// The part of `shape` that also lies inside `clip`.
class Intersection final : public Shape {
 public:
  Intersection(std::shared_ptr<const Shape> shape, std::shared_ptr<const Shape> clip)
      : shape_(std::move(shape)), clip_(std::move(clip)) {}
  Bounds Extent() const override { return shape_->Extent(); }
  bool Contains(Point p) const override { return shape_->Contains(p) && clip_->Contains(p); }

 private:
  std::shared_ptr<const Shape> shape_, clip_;
};

}  // namespace artwork
