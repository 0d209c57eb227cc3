/*
 * Builds the registry entry for the picture box: a factory that makes a TImage, and the box's
 * properties with their setters, handed to ControlClass. Transparent is only checked as a boolean.
 */
#include "ui/image_properties.h"

#include <memory>

#include "ui/control_properties.h"
#include "ui/image.h"

namespace ui {

ClassRegistry::ClassEntry ImageClass() {
  return ControlClass(
      "TImage", [] { return std::make_unique<TImage>(); },
      {
          ValueProperty<TImage, TControl>("Picture.Data",
                                          [](TImage& image, const FormValue& value) {
                                            // BinaryValue yields the block's bytes. If
                                            // LoadFromData fails with a base::Exception,
                                            // FormReader reports it at this value's position.
                                            image.Picture->LoadFromData(BinaryValue(value));
                                          }),
          BooleanProperty<TControl>("Stretch", &TImage::SetStretch),
          BooleanProperty<TControl>("Proportional", &TImage::SetProportional),
          BooleanProperty<TControl>("Center", &TImage::SetCenter),
          // Our pictures carry their own transparency.
          CheckedOnlyProperty("Transparent", [](const FormValue& v) { BooleanValue(v); }),
          BooleanProperty<TControl>("AutoSize", &TImage::SetAutoSize),
      });
}

}  // namespace ui
