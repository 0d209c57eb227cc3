#pragma once

#include <string>

#include "ui/class_registry.h"
#include "ui/control.h"
#include "ui/property_table.h"

namespace ui {

// The entry of a control class made by `create`: the properties every control has (Left,
// Top, Width, Height, each kept within what window systems handle so that no edge
// overflows when it is computed or scaled), TabOrder where the class's controls can take
// the focus (CanFocus), then the class's `own`.
ClassRegistry::ClassEntry ControlClass(std::string name, ClassRegistry::Factory create,
                                       PropertyTable<TControl> own);

// A property that a description may carry but that changes nothing here; its value is
// still checked by `check`, so that a damaged description is not taken for a good one.
Property<TControl> CheckedOnlyProperty(std::string name, void (*check)(const FormValue& value));

}  // namespace ui
