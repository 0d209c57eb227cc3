#include "ui/form_painter.h"

#include <utility>

namespace ui {
namespace {

// Paints the part `part` of `control`, then its parts over it, each clipped to itself.
void PaintControl(graphics::Canvas& canvas, TControl& control, const graphics::Rect& part) {
  graphics::ClipScope clip(canvas, part);
  control.Paint(canvas);
  for (const auto& child : control.Children()) {
    const graphics::Rect child_part = child->BoundsRect().Intersect(part);
    if (!child_part.IsEmpty()) PaintControl(canvas, *child, child_part);
  }
}

}  // namespace

void FormPainter::Invalidate(const graphics::Rect& area) {
  dirty_ = dirty_.Union(area.Intersect(canvas_.Bounds()));
}

void FormPainter::UseWindowPixels(graphics::Color* pixels, int width, int height, int pitch_bytes) {
  // Drawing straight into the window's pixels spares a copy of the whole inner area, in
  // memory and at every present. Pixels that moved hold nothing of the last paint.
  if (canvas_.Wraps(pixels, width, height, pitch_bytes)) return;
  canvas_.Wrap(pixels, width, height, pitch_bytes);
  dirty_ = canvas_.Bounds();
}

void FormPainter::UseOwnPixels(int width, int height) {
  if (!canvas_.IsWrapping() && canvas_.Width() == width && canvas_.Height() == height) return;
  canvas_.Resize(width, height);
  dirty_ = canvas_.Bounds();
}

void FormPainter::FallBackToOwnPixels() {
  // Pixels of the painter's own keep the size they have: the last one they could be had at.
  if (!canvas_.IsWrapping()) return;
  // The window's pixels drawn into before are gone with the change of size; painting goes
  // on at the size they had, in memory of its own.
  try {
    canvas_.Resize(canvas_.Width(), canvas_.Height());
  } catch (const std::exception&) {
    canvas_ = graphics::Canvas();
  }
  dirty_ = canvas_.Bounds();
}

void FormPainter::Reset() {
  canvas_ = graphics::Canvas();
  dirty_ = {};
  needs_present_ = false;
}

bool FormPainter::TakeNeedsPresent() { return std::exchange(needs_present_, false); }

std::exception_ptr FormPainter::PaintDirty() {
  if (dirty_.IsEmpty()) return nullptr;
  const graphics::Rect area = dirty_;
  dirty_ = {};
  needs_present_ = true;
  return PaintArea(area);
}

std::exception_ptr FormPainter::PaintArea(const graphics::Rect& area) {
  graphics::ClipScope clip(canvas_, area);
  background_(canvas_, area);
  std::exception_ptr first_failure;
  std::vector<bool> failed(controls_.size(), false);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const graphics::Rect part = controls_[i]->BoundsRect().Intersect(area);
    if (part.IsEmpty()) continue;
    try {
      PaintControl(canvas_, *controls_[i], part);
    } catch (const std::exception&) {
      // One control that can't draw itself mustn't cost the others theirs: its box
      // shows what lies beneath it, the controls after it paint as usual, and the
      // failure is reported once the frame is on the screen.
      if (first_failure == nullptr) first_failure = std::current_exception();
      failed[i] = true;
      PaintBeneath(i, part, failed);
    }
  }
  return first_failure;
}

void FormPainter::PaintBeneath(std::size_t index, const graphics::Rect& part,
                               std::vector<bool>& failed) {
  graphics::ClipScope clip(canvas_, part);
  // A control beneath that fails now is left out as well, and the part painted again
  // without it; each round leaves out one more, so this ends.
  for (bool again = true; again;) {
    again = false;
    background_(canvas_, part);
    for (std::size_t below = 0; below < index && !again; ++below) {
      const graphics::Rect overlap = controls_[below]->BoundsRect().Intersect(part);
      if (failed[below] || overlap.IsEmpty()) continue;
      try {
        PaintControl(canvas_, *controls_[below], overlap);
      } catch (const std::exception&) {
        failed[below] = true;
        again = true;
      }
    }
  }
}

}  // namespace ui
