#include "ui/bit_btn.h"

#include <memory>

#include "ui/bit_btn_accessible.h"
#include "ui/theme.h"

namespace ui {

using platform::Key;

TBitBtn::TBitBtn() : press_(*this, [this] { Click(); }) {}

void TBitBtn::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Invalidate();
}

void TBitBtn::Click() {
  if (on_click_) on_click_(this);
}

void TBitBtn::Paint(graphics::Canvas& canvas) {
  const graphics::Rect r = BoundsRect();
  DrawButtonFace(canvas, r, press_.Face(), Focused() ? FocusCue::kFocused : FocusCue::kNone);
  if (Host() != nullptr && !caption_.empty()) {
    graphics::ClipScope clip(canvas, r.Inflate(-2, -2));
    DrawCenteredText(canvas, Host()->Font(), r, caption_, kThemeWindowText);
  }
}

void TBitBtn::MouseDown(const MouseEvent& event) { press_.MouseDown(event.button); }

void TBitBtn::MouseUp(const MouseEvent& event) { press_.MouseUp(event.button); }

void TBitBtn::MouseEnter() { press_.HoverChanged(); }

void TBitBtn::MouseLeave() { press_.HoverChanged(); }

void TBitBtn::CaptureLost() {
  // The window took the mouse away (it lost the focus, or reports a failure): the press
  // is abandoned, as if released elsewhere.
  press_.Abandon();
}

bool TBitBtn::KeyDown(const KeyEvent& event) {
  // Keys press the button only while it has the focus.
  if (!Focused()) return false;
  if (event.key == Key::kSpace) {
    if ((event.modifiers & platform::kAlt) != 0) return false;
    press_.SpaceDown();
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

void TBitBtn::KeyUp(const KeyEvent& event) {
  if (event.key == Key::kSpace) press_.SpaceUp();
}

void TBitBtn::FocusExit() {
  // Space pressed on this button and released after the focus moved on presses nothing.
  press_.ForgetSpace();
  TControl::FocusExit();
}

std::unique_ptr<AccessibleControl> TBitBtn::CreateAccessible(AccessibleForm& form) {
  return std::make_unique<BitBtnAccessible>(*this, form);
}

}  // namespace ui
