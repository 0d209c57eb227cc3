/*
 * Describes the number field to the class registry: a factory that makes a default TSpinEdit, and
 * five named properties (four whole numbers and one flag), each bound to the field's setter of the
 * same name.
 */
#include "ui/spin_edit_properties.h"

#include <memory>

#include "ui/control_properties.h"
#include "ui/spin_edit.h"

namespace ui {

ClassRegistry::ClassEntry SpinEditClass() {
  return ControlClass("TSpinEdit", [] { return std::make_unique<TSpinEdit>(); },
                      {
                          IntegerProperty<TControl>("MaxValue", &TSpinEdit::SetMaxValue),
                          IntegerProperty<TControl>("MinValue", &TSpinEdit::SetMinValue),
                          IntegerProperty<TControl>("Value", &TSpinEdit::SetValue),
                          IntegerProperty<TControl>("Increment", &TSpinEdit::SetIncrement),
                          BooleanProperty<TControl>("EditorEnabled", &TSpinEdit::SetEditorEnabled),
                      });
}

}  // namespace ui
