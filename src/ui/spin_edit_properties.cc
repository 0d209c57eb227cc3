#include "ui/spin_edit_properties.h"

#include <memory>
#include <utility>

#include "ui/control_properties.h"
#include "ui/property_values.h"
#include "ui/spin_edit.h"

namespace ui {

ClassRegistry::ClassEntry SpinEditClass() {
  PropertyTable<TControl> properties = ControlProperties();
  properties.push_back(TabOrderProperty());
  properties.push_back(ValueProperty<TSpinEdit, TControl>(
      "MaxValue",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetMaxValue(IntegerValue(value)); }));
  properties.push_back(ValueProperty<TSpinEdit, TControl>(
      "MinValue",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetMinValue(IntegerValue(value)); }));
  properties.push_back(ValueProperty<TSpinEdit, TControl>(
      "Value",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetValue(IntegerValue(value)); }));
  properties.push_back(ValueProperty<TSpinEdit, TControl>(
      "Increment",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetIncrement(IntegerValue(value)); }));
  properties.push_back(ValueProperty<TSpinEdit, TControl>(
      "EditorEnabled",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetEditorEnabled(BooleanValue(value)); }));
  return {"TSpinEdit", [] { return std::make_unique<TSpinEdit>(); }, std::move(properties)};
}

}  // namespace ui
