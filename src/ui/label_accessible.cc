/*
 * Names a label by its accessible name when set, else its caption.
 */
#include "ui/label_accessible.h"

namespace ui {

std::string LabelAccessible::Name() const {
  return !label_.AccessibleName().empty() ? label_.AccessibleName() : label_.Caption();
}

}  // namespace ui
