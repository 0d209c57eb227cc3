#pragma once

#include "ui/class_registry.h"

namespace ui {

// TBitBtn for the description reader: its class name, how to make one, and the table of
// the properties a description may set on it.
ClassRegistry::ClassEntry BitBtnClass();

}  // namespace ui
