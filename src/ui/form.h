#pragma once

#include "ui/custom_form.h"
#include "ui/form_class_info.h"

namespace ui {

// A form of the application: a top-level window whose controls, properties and event
// handlers come from the stored description of its class (see ReadDescription).
class TForm : public TCustomForm {
 public:
  explicit TForm(TApplication& application);

  // Builds the form from the description of its class: properties, controls bound to
  // the fields of their names, events bound to methods; then Loaded; then scales it to the
  // desktop's density and makes its window, hidden. All or nothing: a fault throws EFormReadError
  // with its line and the form gains no control.
  void ReadDescription(const FormClassInfo& info);

 protected:
  // Runs once the description is read, with every control bound to its field, before the
  // window is made: a form of the application completes there what descriptions don't
  // hold.
  virtual void Loaded() {}
};

}  // namespace ui
