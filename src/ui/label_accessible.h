#pragma once

#include <optional>
#include <string>

#include "ui/accessible_control.h"
#include "ui/label.h"

namespace ui {

// A label as assistive technology sees it: named by its caption unless its owner names it
// otherwise (the failure box gives the whole of its text, which the label shows wrapped
// and perhaps cut), and its name is also its text, to be read character by character.
class LabelAccessible : public AccessibleControl {
 public:
  LabelAccessible(TLabel& label, AccessibleForm& form)
      : AccessibleControl(label, form), label_(label) {}

  platform::AccessibleRole Role() const override { return platform::AccessibleRole::kLabel; }
  std::string Name() const override;
  std::optional<std::string> Text() const override { return Name(); }

 private:
  TLabel& label_;
};

}  // namespace ui
