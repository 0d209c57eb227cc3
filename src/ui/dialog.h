#pragma once

#include "ui/custom_form.h"

namespace ui {

class TApplication;

// A form that can be shown modally: in front of its popup parent, taking all the input
// until it is closed, as a desktop's dialogs do. The failure box is one.
class TDialog : public TCustomForm {
 public:
  explicit TDialog(TApplication& application) : TCustomForm(application) {}

  // Shows the dialog in front of its popup parent and runs the application's loop until
  // the dialog is closed or the application ends; meanwhile no other window takes input.
  // The dialog has the focus from its first frame; its parent is inactive meanwhile and
  // is active again afterwards. The dialog's window goes with the end of the loop.
  void ShowModal();
  // The dialog is shown modally and not yet closed.
  bool ShowingModal() const { return showing_modal_; }
  // A dialog shown modally ends its loop; otherwise it closes as any form.
  void Close() override;
  platform::AccessibleRole AccessibleRole() const override {
    return platform::AccessibleRole::kDialog;
  }

 protected:
  // A dialog shown modally is closed, and its loop lets the window go as it ends.
  void WindowDestroyed() override;

 private:
  bool showing_modal_ = false;
};

}  // namespace ui
