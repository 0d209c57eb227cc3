/*
 * Builds a form from its class's stored description using the standard class registry, then calls
 * Loaded, then creates the window.
 */
#include "ui/form.h"

#include "base/exception.h"
#include "ui/class_registry.h"
#include "ui/form_reader.h"

namespace ui {

TForm::TForm(TApplication& application) : TCustomForm(application) {}

void TForm::ReadDescription(const FormClassInfo& info) {
  if (!info.description) {
    throw base::Exception("The form class " + info.class_name + " has no stored description");
  }
  FormReader reader(*this, info, ClassRegistry::Standard());
  reader.Read(info.description());
  Loaded();
  CreateWindowHandle();
}

}  // namespace ui
