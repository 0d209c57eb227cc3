#pragma once

#include "ui/control.h"
#include "ui/property_table.h"

namespace ui {

// The properties every control has for the description reader: Left, Top, Width and
// Height, each kept within what window systems handle so that no edge overflows when it
// is computed or scaled.
PropertyTable<TControl> ControlProperties();

// TabOrder, which the controls that can take the focus add to their tables.
Property<TControl> TabOrderProperty();

}  // namespace ui
