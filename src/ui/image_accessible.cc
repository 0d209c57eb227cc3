/*
 * Counts the box as shown only while its picture is non-empty.
 */
#include "ui/image_accessible.h"

namespace ui {

bool ImageAccessible::Shown() const {
  const graphics::TGraphic* graphic = image_.Picture->Graphic();
  return graphic != nullptr && !graphic->Empty();
}

}  // namespace ui
