#pragma once

#include <string>

#include "ui/accessible_control.h"
#include "ui/bit_btn.h"

namespace ui {

// A push button as assistive technology sees it: named by its caption, with one action,
// "click", which presses it as a click does.
class BitBtnAccessible : public AccessibleControl {
 public:
  BitBtnAccessible(TBitBtn& button, AccessibleForm& form)
      : AccessibleControl(button, form), button_(button) {}

  platform::AccessibleRole Role() const override { return platform::AccessibleRole::kPushButton; }
  std::string Name() const override;
  int ActionCount() const override { return 1; }
  std::string ActionName(int index) const override;
  std::string ActionDescription(int index) const override;
  // Reports one press to the button's OnClick, whatever follows from it (a failure passes
  // on to the caller, as a click's does to the window's guard).
  void DoAction(int index) override;

 protected:
  std::uint32_t OwnStates() const override;

 private:
  TBitBtn& button_;
};

}  // namespace ui
