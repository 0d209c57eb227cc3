#include "ui/dialog.h"

#include "base/scope_guard.h"
#include "ui/application.h"

namespace ui {

void TDialog::ShowModal() {
  CreateWindowHandle();
  TCustomForm* const parent = ShownPopupParent();
  // The parent shows no focus while the dialog is in front of it, as an inactive window.
  if (PopupParent() != nullptr) PopupParent()->Deactivate();
  // The dialog shows the focus from its first frame, before the desktop reports it active.
  Activate();
  showing_modal_ = true;
  TApplication& application = OwnerApplication();
  {
    const base::ScopeGuard end_modal([this] {
      showing_modal_ = false;
      DestroyWindowHandle();
    });
    Show();
    Window()->Raise();
    application.RunModal(*this);
  }
  if (parent != nullptr && parent->Window() != nullptr && !application.Terminated()) {
    parent->Window()->Raise();
    parent->Activate();
  }
}

void TDialog::Close() {
  if (!showing_modal_) {
    TCustomForm::Close();
    return;
  }
  showing_modal_ = false;
  Hide();
}

void TDialog::WindowDestroyed() {
  if (!showing_modal_) {
    TCustomForm::WindowDestroyed();
    return;
  }
  Close();
}

}  // namespace ui
