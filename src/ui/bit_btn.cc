#include "ui/bit_btn.h"

#include "ui/theme.h"

namespace ui {

using platform::Key;
using platform::MouseButton;

void TBitBtn::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Invalidate();
}

void TBitBtn::Click() {
  if (on_click_) on_click_(this);
}

bool TBitBtn::Down() const { return (mouse_held_ && pointer_inside_) || space_held_; }

void TBitBtn::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  Invalidate();
}

void TBitBtn::Paint(graphics::Canvas& canvas) {
  const graphics::Rect r = BoundsRect();
  FaceState state = FaceState::kNormal;
  if (Down()) {
    state = FaceState::kPressed;
  } else if (hot_ && !mouse_held_) {
    state = FaceState::kHot;
  }
  DrawButtonFace(canvas, r, state, Focused() ? FocusCue::kFocused : FocusCue::kNone);
  if (Host() != nullptr && !caption_.empty()) {
    graphics::ClipScope clip(canvas, r.Inflate(-2, -2));
    DrawCenteredText(canvas, Host()->Font(), r, caption_, kThemeWindowText);
  }
}

void TBitBtn::MouseDown(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft || mouse_held_) return;
  // The second click of a double click arrives here like any other and starts a press
  // of its own.
  if (Host() != nullptr) {
    if (!Focused()) Host()->SetFocusedControl(this, FocusReason::kMouse);
    Host()->SetCaptureControl(this);
  }
  mouse_held_ = true;
  pointer_inside_ = Inside(event.x, event.y);
  hot_ = pointer_inside_;
  Invalidate();
}

void TBitBtn::MouseUp(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft || !mouse_held_) return;
  const bool inside = Inside(event.x, event.y);
  // The state is settled before the handler runs, so a failure escaping it leaves the
  // button released.
  mouse_held_ = false;
  pointer_inside_ = false;
  if (Host() != nullptr && Host()->CaptureControl() == this) Host()->SetCaptureControl(nullptr);
  hot_ = inside;
  Invalidate();
  if (inside) Click();
}

void TBitBtn::MouseMove(const MouseEvent& event) {
  const bool inside = Inside(event.x, event.y);
  if (mouse_held_ && inside != pointer_inside_) {
    pointer_inside_ = inside;
    Invalidate();
  }
  SetHot(inside);
}

void TBitBtn::MouseEnter() { SetHot(true); }

void TBitBtn::MouseLeave() {
  // While the button holds the mouse it follows the pointer through MouseMove instead.
  if (!mouse_held_) SetHot(false);
}

void TBitBtn::CaptureLost() {
  // The window took the mouse away (it lost the focus, or reports a failure): the press
  // is abandoned, as if released elsewhere.
  if (!mouse_held_) return;
  mouse_held_ = false;
  pointer_inside_ = false;
  hot_ = false;
  Invalidate();
}

bool TBitBtn::KeyDown(const KeyEvent& event) {
  // Keys press the button only while it has the focus.
  if (!Focused()) return false;
  if (event.key == Key::kSpace) {
    if ((event.modifiers & platform::kAlt) != 0) return false;
    if (!space_held_) {
      space_held_ = true;
      Invalidate();
    }
    return true;
  }
  if (event.key == Key::kReturn) {
    if ((event.modifiers & (platform::kShift | platform::kCtrl | platform::kAlt)) != 0) {
      return false;
    }
    Click();
    return true;
  }
  return false;
}

bool TBitBtn::KeyUp(const KeyEvent& event) {
  if (event.key != Key::kSpace || !space_held_) return false;
  space_held_ = false;
  Invalidate();
  Click();
  return true;
}

void TBitBtn::FocusExit() {
  // Space pressed on this button and released after the focus moved on presses nothing.
  space_held_ = false;
  TControl::FocusExit();
}

}  // namespace ui
