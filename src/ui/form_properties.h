#pragma once

#include "ui/form.h"
#include "ui/property_table.h"

namespace ui {

// The properties a description may set on a form itself (Caption, ClientWidth, Color,
// Font.Name, ...), for the description reader.
const PropertyTable<TForm>& FormProperties();

}  // namespace ui
