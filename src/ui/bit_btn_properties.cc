/*
 * Builds TBitBtn's registry entry: a factory making a fresh button, and two properties, Caption
 * and OnClick, typed on TControl.
 */
#include "ui/bit_btn_properties.h"

#include <memory>

#include "ui/bit_btn.h"
#include "ui/control_properties.h"

namespace ui {

ClassRegistry::ClassEntry BitBtnClass() {
  return ControlClass("TBitBtn", [] { return std::make_unique<TBitBtn>(); },
                      {
                          StringProperty<TControl>("Caption", &TBitBtn::SetCaption),
                          EventProperty<TControl>("OnClick", &TBitBtn::SetOnClick),
                      });
}

}  // namespace ui
