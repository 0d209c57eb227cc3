#pragma once

#include <cstdint>

#include "ui/control.h"
#include "ui/property_table.h"

namespace ui {

// Whether a control class can take the keyboard focus, and so has a place in the tab order.
enum class TakesFocus : std::uint8_t { kNo, kYes };

// The table of a control class: the properties every control has (Left, Top, Width,
// Height, each kept within what window systems handle so that no edge overflows when it
// is computed or scaled), TabOrder for a class that takes the focus, then the class's
// `own`.
PropertyTable<TControl> ControlProperties(TakesFocus takes_focus, PropertyTable<TControl> own);

}  // namespace ui
