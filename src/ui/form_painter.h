#pragma once

#include <exception>
#include <functional>

#include "graphics/canvas.h"
#include "graphics/geometry.h"
#include "ui/input_router.h"

namespace ui {

// Paints a window's controls into its canvas: the area marked since the last paint, the
// background first, then each control over it in the order of the list, a control's parts
// over it. A control that fails to paint (itself or one of its parts) costs no other control its
// painting: its box shows what lies beneath it and the failure is handed back once the area is
// painted. It knows nothing of the window: its owner points the canvas at the window's pixels or
// gives it pixels of its own, and presents what was painted.
class FormPainter {
 public:
  using Background = std::function<void(graphics::Canvas& canvas, const graphics::Rect& area)>;

  // `controls` stays the owner's; `background` fills an area beneath the controls.
  FormPainter(const ControlList& controls, Background background)
      : controls_(controls), background_(std::move(background)) {}
  FormPainter(const FormPainter&) = delete;
  FormPainter& operator=(const FormPainter&) = delete;

  const graphics::Canvas& Canvas() const { return canvas_; }
  // The area marked for painting, within the canvas.
  graphics::Rect DirtyRect() const { return dirty_; }
  // Marks `area` (window coordinates) for the next paint, as far as it lies on the canvas.
  void Invalidate(const graphics::Rect& area);
  // Marks the whole canvas, and nothing else.
  void InvalidateCanvas() { dirty_ = canvas_.Bounds(); }
  void ClearDirty() { dirty_ = {}; }

  // Draws into `pixels` (a window's own); when they are other pixels than those drawn into
  // so far, they hold nothing of the last paint and all of them are marked.
  void UseWindowPixels(graphics::Color* pixels, int width, int height, int pitch_bytes);
  // Draws into pixels of the painter's own of the given size; when it drew elsewhere or
  // at another size so far, all of them are marked.
  void UseOwnPixels(int width, int height);
  // After the window's pixels could not be had: draws into pixels of its own of the size
  // it drew at last (or none, when even those can't be had), all of them marked.
  void FallBackToOwnPixels();
  // Lets the pixels go, with whatever was marked or waiting to be presented.
  void Reset();

  // What was painted has yet to reach the screen.
  void SetNeedsPresent() { needs_present_ = true; }
  // Whether something waits to be presented; the answer is given once.
  bool TakeNeedsPresent();

  // Paints the marked area, which is then unmarked (marks made while painting belong to
  // the next paint). Returns the first failure of a control's painting, or null.
  std::exception_ptr PaintDirty();

 private:
  // Paints `area`: the background, then each control over it.
  std::exception_ptr PaintArea(const graphics::Rect& area);
  // Paints `part` as it is beneath the control at `index`: the background and the
  // controls before it, save those marked in `failed`, which gains those that fail now.
  void PaintBeneath(std::size_t index, const graphics::Rect& part, std::vector<bool>& failed);

  const ControlList& controls_;
  Background background_;
  graphics::Canvas canvas_;
  graphics::Rect dirty_;
  bool needs_present_ = false;
};

}  // namespace ui
