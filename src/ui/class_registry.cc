/*
 * Keeps control classes in a list searched by name without regard to ASCII case, and builds the
 * standard registry of three classes once.
 */
#include "ui/class_registry.h"

#include <utility>

#include "base/ascii.h"
#include "ui/bit_btn_properties.h"
#include "ui/image_properties.h"
#include "ui/spin_edit_properties.h"

namespace ui {

void ClassRegistry::Register(ClassEntry entry) {
  for (ClassEntry& existing : classes_) {
    // A name differing only in case replaces the earlier entry in place, keeping its position in
    // the list.
    if (base::EqualsIgnoringAsciiCase(existing.name, entry.name)) {
      existing = std::move(entry);
      return;
    }
  }
  classes_.push_back(std::move(entry));
}

const ClassRegistry::ClassEntry* ClassRegistry::Find(std::string_view class_name) const {
  for (const ClassEntry& entry : classes_) {
    if (base::EqualsIgnoringAsciiCase(entry.name, class_name)) return &entry;
  }
  return nullptr;
}

const ClassRegistry& ClassRegistry::Standard() {
  // Built on the first call; later calls return the same registry.
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    r.Register(ImageClass());
    r.Register(BitBtnClass());
    r.Register(SpinEditClass());
    return r;
  }();
  return registry;
}

}  // namespace ui
