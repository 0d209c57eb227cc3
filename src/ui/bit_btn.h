#pragma once

#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/press_tracker.h"

namespace ui {

// A push button with a caption, drawn in the desktop theme. A press reports to `OnClick`
// once: a left click pressed and released over the button (each click of a double
// click counts), Space released while the button has the focus, and Enter without Shift,
// Ctrl or Alt while it has the focus, on the key going down and on each repeat. Nothing
// else presses it. It can take the focus, so the window gives it the focus when it is
// pressed with the mouse, as desktop buttons take it.
class TBitBtn : public TControl {
 public:
  TBitBtn();

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  const TNotifyEvent& OnClick() const { return on_click_; }
  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }

  // Reports one press, as the user's input does.
  void Click();

  // Whether the button is the one that Enter presses in its window wherever the focus is,
  // as a dialog's OK; it changes nothing of the button's own behaviour, and assistive
  // technology says it.
  bool IsDefault() const { return default_; }
  void SetDefault(bool is_default) { default_ = is_default; }

  // Whether the face shows the button held down (by the mouse over it, or by Space).
  bool Down() const { return press_.Down(); }
  // Whether the pointer is over the button, as the window decides it.
  bool Hot() const { return press_.Hot(); }

  bool CanFocus() const override { return true; }
  void Paint(graphics::Canvas& canvas) override;
  void MouseDown(const MouseEvent& event) override;
  void MouseUp(const MouseEvent& event) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void CaptureLost() override;
  bool KeyDown(const KeyEvent& event) override;
  void KeyUp(const KeyEvent& event) override;
  void FocusExit() override;
  std::unique_ptr<AccessibleControl> CreateAccessible(AccessibleForm& form) override;

 private:
  std::string caption_;
  TNotifyEvent on_click_;
  PressTracker press_;
  bool default_ = false;
};

}  // namespace ui
