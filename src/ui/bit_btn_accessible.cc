/*
 * Answers assistive technology from the button's own state, and turns its single action, index 0,
 * into a Click.
 */
#include "ui/bit_btn_accessible.h"

namespace ui {

std::string BitBtnAccessible::Name() const {
  // A name set on the control wins; when it is empty, the caption names the button.
  return !button_.AccessibleName().empty() ? button_.AccessibleName() : button_.Caption();
}

std::string BitBtnAccessible::ActionName(int index) const {
  return index == 0 ? "click" : std::string();
}

std::string BitBtnAccessible::ActionDescription(int index) const {
  return index == 0 ? "Presses the button" : std::string();
}

std::uint32_t BitBtnAccessible::OwnStates() const {
  return button_.IsDefault() ? platform::accessible_state::kDefault : 0;
}

void BitBtnAccessible::DoAction(int index) {
  if (index == 0) button_.Click();
}

}  // namespace ui
