#include "ui/bit_btn_properties.h"

#include <memory>
#include <utility>

#include "ui/bit_btn.h"
#include "ui/control_properties.h"
#include "ui/property_values.h"

namespace ui {

ClassRegistry::ClassEntry BitBtnClass() {
  PropertyTable<TControl> properties = ControlProperties();
  properties.push_back(TabOrderProperty());
  properties.push_back(ValueProperty<TBitBtn, TControl>(
      "Caption",
      [](TBitBtn& button, const FormValue& value) { button.SetCaption(StringValue(value)); }));
  properties.push_back(
      {"OnClick", [](TControl& control, const FormValue& value, const ReadContext& context) {
         static_cast<TBitBtn&>(control).SetOnClick(context.Handler(value));
       }});
  return {"TBitBtn", [] { return std::make_unique<TBitBtn>(); }, std::move(properties)};
}

}  // namespace ui
