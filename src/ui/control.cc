/*
 * Keeps each control's host and parent in step with its tree of parts, and turns moves into
 * repaint requests to the host.
 */
#include "ui/control.h"

#include <utility>

#include "ui/accessible_control.h"

namespace ui {

void TControl::SetHost(ControlHost* host) {
  host_ = host;
  for (const auto& child : children_) child->SetHost(host);
}

TControl* TControl::AddChild(std::unique_ptr<TControl> child) {
  TControl* added = child.get();
  children_.push_back(std::move(child));
  added->parent_ = this;
  added->SetHost(host_);
  added->Invalidate();
  return added;
}

void TControl::SetBounds(const graphics::Rect& bounds) {
  if (bounds == bounds_) return;
  // The old rectangle is marked before the move, so the area the control leaves is repainted too.
  Invalidate();
  bounds_ = bounds;
  Invalidate();
  BoundsChanged();
}

bool TControl::Hovered() const {
  if (host_ == nullptr) return false;
  // Walking up through parents makes hovering a part count as hovering its owner.
  for (const TControl* c = host_->HoveredControl(); c != nullptr; c = c->parent_) {
    if (c == this) return true;
  }
  return false;
}

std::unique_ptr<AccessibleControl> TControl::CreateAccessible(AccessibleForm& /*form*/) {
  return nullptr;
}

void TControl::Invalidate() {
  if (host_ != nullptr && !bounds_.IsEmpty()) host_->InvalidateRect(bounds_);
}

}  // namespace ui
