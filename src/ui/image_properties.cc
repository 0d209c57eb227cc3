#include "ui/image_properties.h"

#include <memory>

#include "ui/control_properties.h"
#include "ui/image.h"

namespace ui {

ClassRegistry::ClassEntry ImageClass() {
  return {"TImage", [] { return std::make_unique<TImage>(); },
          ControlProperties(
              TakesFocus::kNo,
              {
                  ValueProperty<TImage, TControl>("Picture.Data",
                                                  [](TImage& image, const FormValue& value) {
                                                    image.Picture->LoadFromData(BinaryValue(value));
                                                  }),
                  BooleanProperty<TControl>("Stretch", &TImage::SetStretch),
                  BooleanProperty<TControl>("Proportional", &TImage::SetProportional),
                  BooleanProperty<TControl>("Center", &TImage::SetCenter),
                  BooleanProperty<TControl>("Transparent", &TImage::SetTransparent),
                  BooleanProperty<TControl>("AutoSize", &TImage::SetAutoSize),
              })};
}

}  // namespace ui
