#pragma once

#include <string_view>

#include "ui/class_registry.h"
#include "ui/form_class_info.h"
#include "ui/form_node.h"

namespace ui {

class TForm;

// Builds a form from the text of its stored description: parses the whole text first,
// then sets the form's own properties, creates each control by its class through the
// registry, sets its properties from the class's table, and binds it to the form class's
// field of its name and its events to the class's methods. Every name must be known:
// an unknown class, property, value, field or handler, or a field left without its
// control, fails the whole load with EFormReadError at its line. The form gains its
// controls and its fields are set only once everything has been built; on a failure the
// controls built so far are freed.
class FormReader {
 public:
  FormReader(TForm& form, const FormClassInfo& info, const ClassRegistry& registry)
      : form_(form), info_(info), registry_(registry) {}

  void Read(std::string_view text);

 private:
  void SetFormProperty(const FormProperty& property, const ReadContext& context);

  TForm& form_;
  const FormClassInfo& info_;
  const ClassRegistry& registry_;
};

}  // namespace ui
