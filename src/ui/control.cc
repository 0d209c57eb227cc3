#include "ui/control.h"

namespace ui {

void TControl::SetBounds(const graphics::Rect& bounds) {
  if (bounds == bounds_) return;
  Invalidate();
  bounds_ = bounds;
  Invalidate();
}

void TControl::Invalidate() {
  if (host_ != nullptr && !bounds_.IsEmpty()) host_->InvalidateRect(bounds_);
}

}  // namespace ui
