/*
 * Answers what every control's object shares by asking its TControl for names, focus and bounds,
 * and its AccessibleForm for the window's states. Announcements and kept failures are passed on to
 * the form, which owns the object and announces for the whole tree.
 */
#include "ui/accessible_control.h"

#include "ui/accessible_form.h"
#include "ui/control.h"

namespace ui {

namespace state = platform::accessible_state;

std::string AccessibleControl::Name() const { return control_.AccessibleName(); }

std::string AccessibleControl::Description() const { return control_.AccessibleDescription(); }

std::uint32_t AccessibleControl::States() const {
  std::uint32_t states = state::kEnabled | OwnStates();
  // Visible needs both the class's Shown and a non-empty bounds rect. Showing needs the form's
  // showing state as well, so a hidden form leaves its controls visible but not showing.
  if (Shown() && !control_.BoundsRect().IsEmpty()) {
    states |= state::kVisible;
    if ((form_.States() & state::kShowing) != 0) states |= state::kShowing;
  }
  if (control_.CanFocus()) states |= state::kFocusable;
  if (control_.Focused()) states |= state::kFocused;
  return states;
}

platform::AccessibleRect AccessibleControl::Bounds() const {
  return {control_.Left(), control_.Top(), control_.Width(), control_.Height()};
}

platform::AccessibleObject* AccessibleControl::Parent() const { return &form_; }

void AccessibleControl::Announce() { form_.AnnounceChanges(); }

void AccessibleControl::KeepFailure(std::exception_ptr failure) {
  form_.KeepFailure(std::move(failure));
}

bool AccessibleControl::WindowTakesInput() const { return (form_.States() & state::kEnabled) != 0; }

}  // namespace ui
