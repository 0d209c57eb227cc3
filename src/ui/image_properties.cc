#include "ui/image_properties.h"

#include <memory>
#include <utility>

#include "ui/control_properties.h"
#include "ui/image.h"
#include "ui/property_values.h"

namespace ui {

ClassRegistry::ClassEntry ImageClass() {
  PropertyTable<TControl> properties = ControlProperties();
  properties.push_back(
      ValueProperty<TImage, TControl>("Picture.Data", [](TImage& image, const FormValue& value) {
        image.Picture->LoadFromData(BinaryValue(value));
      }));
  properties.push_back(ValueProperty<TImage, TControl>(
      "Stretch",
      [](TImage& image, const FormValue& value) { image.SetStretch(BooleanValue(value)); }));
  properties.push_back(ValueProperty<TImage, TControl>(
      "Proportional",
      [](TImage& image, const FormValue& value) { image.SetProportional(BooleanValue(value)); }));
  properties.push_back(ValueProperty<TImage, TControl>(
      "Center",
      [](TImage& image, const FormValue& value) { image.SetCenter(BooleanValue(value)); }));
  properties.push_back(ValueProperty<TImage, TControl>(
      "Transparent",
      [](TImage& image, const FormValue& value) { image.SetTransparent(BooleanValue(value)); }));
  properties.push_back(ValueProperty<TImage, TControl>(
      "AutoSize",
      [](TImage& image, const FormValue& value) { image.SetAutoSize(BooleanValue(value)); }));
  return {"TImage", [] { return std::make_unique<TImage>(); }, std::move(properties)};
}

}  // namespace ui
