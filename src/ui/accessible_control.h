#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/accessible.h"

namespace ui {

class AccessibleForm;
class TControl;

// A control of a form as assistive technology sees it: one object of the form's tree
// (AccessibleForm), a child of the window's own object. What every control shares comes
// from here: its place in the window, its parent, and the states of the focus and of its
// window. What the control is, what it is called and what it holds or does comes from its
// class's own object (TBitBtn's BitBtnAccessible, ...), which each class makes in
// TControl::CreateAccessible. The object lives as long as its form's tree.
class AccessibleControl : public platform::AccessibleObject {
 public:
  AccessibleControl(TControl& control, AccessibleForm& form) : control_(control), form_(form) {}
  AccessibleControl(const AccessibleControl&) = delete;
  AccessibleControl& operator=(const AccessibleControl&) = delete;

  TControl& Control() const { return control_; }

  // The name its owner gave it (TControl::AccessibleName); classes with a text of their
  // own (a caption) say that instead.
  std::string Name() const override;
  std::string Description() const override;
  // Enabled always; visible while the control shows something; showing when its window is
  // shown too; focusable and focused as the window decides; and the class's own states.
  std::uint32_t States() const override;
  platform::AccessibleRect Bounds() const override;
  platform::AccessibleObject* Parent() const override;

 protected:
  // Whether the control shows anything now; an empty picture box shows nothing.
  virtual bool Shown() const { return true; }
  // States that only the class knows (a field's editable text).
  virtual std::uint32_t OwnStates() const { return 0; }
  // After a change made through this object: the window's tree announces what it changed
  // at once, as the seam asks of changes made for a tool.
  void Announce();
  // Runs `change`, a change asked for by a tool, and answers what it answers; a failure
  // in it (text that can't be measured, memory that can't be had) answers false and is
  // reported by the application from its loop after the call, as a failure of the
  // user's input is.
  template <typename Change>
  bool ForTool(Change&& change) {
    try {
      return change();
    } catch (const std::exception&) {
      KeepFailure(std::current_exception());
      return false;
    }
  }
  // Whether the window takes input now: not while another window is shown modally, when
  // changes asked for by a tool are refused as the user's typing would be kept away.
  bool WindowTakesInput() const;
  // Hands a failure to the application, to be reported from its loop.
  void KeepFailure(std::exception_ptr failure);

 private:
  TControl& control_;
  AccessibleForm& form_;
};

}  // namespace ui
