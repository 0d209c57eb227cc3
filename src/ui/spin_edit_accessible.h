#pragma once

#include <optional>
#include <string>

#include "ui/accessible_control.h"
#include "ui/spin_edit.h"

namespace ui {

// A number field as assistive technology sees it: one spin button (its arrow buttons are
// parts of it, not objects of their own), named as its owner says, with its number and its
// text.
//
// The number is what a press of a button reading the field would get: the text read by
// the number reading rule, the minimum while the text can't be read. The range is the
// field's bounds, or the whole 32-bit range while its bounds are equal (which means none);
// the step is its increment. Setting a number selects the whole text and types the number's
// digits over it; only whole numbers in the 32-bit range can be typed.
//
// The text is read and edited in characters; the caret, the selection and replacing text
// go through the field as the user's keys would, the typing filter included. While another
// window is shown modally, the field takes no change, as it takes no typing.
class SpinEditAccessible : public AccessibleControl {
 public:
  SpinEditAccessible(TSpinEdit& field, AccessibleForm& form)
      : AccessibleControl(field, form), field_(field) {}

  platform::AccessibleRole Role() const override { return platform::AccessibleRole::kSpinButton; }

  std::optional<platform::AccessibleValue> Value() const override;
  bool SetValue(double value) override;

  std::optional<std::string> Text() const override { return field_.Text(); }
  int CaretOffset() const override;
  bool SetCaretOffset(int offset) override;
  void Selection(int& start, int& end) const override;
  bool SetSelection(int start, int end) override;
  bool ReplaceText(int start, int end, const std::string& text) override;

 protected:
  // Editable while the editor is enabled; one line.
  std::uint32_t OwnStates() const override;

 private:
  // Whether `offset` is a character offset within the text.
  bool InText(int offset) const;

  TSpinEdit& field_;
};

}  // namespace ui
