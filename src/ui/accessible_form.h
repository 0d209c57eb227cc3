#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessible.h"

namespace ui {

class AccessibleControl;
class TControl;
class TCustomForm;

// A form's tree for assistive technology and its announcements. The tree's root is this
// object, the window itself: a frame for a form, a dialog or an alert for a dialog (as the
// form says, TCustomForm::AccessibleRole), named by its caption. Its children are the
// objects of the form's controls that assistive technology sees, in the order the controls
// were added (the order they are painted in); parts of controls (the number field's arrow
// buttons) and decorations have none.
//
// The form hands the tree to its window once the window is made (Attach) and takes it
// away before the window goes (Detach). Changes are announced by comparison: after every
// event the application handles, before the windows paint, and at once after a change
// made through an object, the facts each object shows are compared with those last announced,
// and each difference becomes one event: names, descriptions, states, bounds, values,
// text (removed, then inserted), caret and selection, and last the focus. What changed
// and changed back in between is not announced.
class AccessibleForm : public platform::AccessibleObject {
 public:
  explicit AccessibleForm(TCustomForm& form);
  ~AccessibleForm() override;
  AccessibleForm(const AccessibleForm&) = delete;
  AccessibleForm& operator=(const AccessibleForm&) = delete;

  platform::AccessibleRole Role() const override;
  std::string Name() const override;
  std::string Description() const override;
  // Enabled unless another window is shown modally; visible and showing while the form is
  // shown; active while its window is the active one; focused while it is active and no
  // control has the focus; modal while a dialog is shown modally; resizable where the user
  // may resize it.
  std::uint32_t States() const override;
  platform::AccessibleRect Bounds() const override;
  platform::AccessibleObject* Parent() const override { return nullptr; }
  int ChildCount() const override;
  platform::AccessibleObject* Child(int index) const override;

  // The form added `control`: its object joins the tree when it has one.
  void ControlAdded(TControl& control);
  // Whether `object` is this tree's, judged by its address alone: a stale or foreign
  // pointer is never read.
  bool Contains(const platform::AccessibleObject* object) const;
  // The object of `control` in the tree, or null.
  AccessibleControl* ObjectOf(const TControl* control) const;

  // Hands the tree to the form's window, which has just been made; what the objects show
  // now is what later changes are measured against, and nobody has the focus yet.
  void Attach();
  // Takes the tree away from the form's window before the window goes.
  void Detach();
  // Announces to the window what changed since the last announcement; nothing without a
  // window.
  void AnnounceChanges();
  // Hands a failure of a change made for a tool to the application, which reports it
  // from its loop once the tool's call has its answer.
  void KeepFailure(std::exception_ptr failure);

 private:
  struct Facts {
    std::string name;
    std::string description;
    std::uint32_t states = 0;
    platform::AccessibleRect bounds;
    std::optional<platform::AccessibleValue> value;
    std::optional<std::string> text;
    int caret = 0;
    int selection_start = 0;
    int selection_end = 0;
  };
  static Facts Read(const platform::AccessibleObject& object);
  // The objects in the order of `facts_`: the root, then the children.
  std::vector<platform::AccessibleObject*> Objects();
  void Compare(platform::AccessibleObject* object, const Facts& before, const Facts& now);
  // The object with the keyboard focus: a control's, this one for the window itself, or
  // null while the window is not active.
  platform::AccessibleObject* FocusNow() const;
  void Notify(const platform::AccessibleEvent& event);

  TCustomForm& form_;
  std::vector<std::unique_ptr<AccessibleControl>> children_;
  bool attached_ = false;
  bool announcing_ = false;
  // As last announced.
  std::vector<Facts> facts_;
  platform::AccessibleObject* focus_ = nullptr;
};

}  // namespace ui
