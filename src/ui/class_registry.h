#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/property_table.h"

namespace ui {

// The control classes a description may name, each with the table of the properties it
// may set. Names of classes and properties compare without regard to case, as the
// description's format does.
class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TControl>()>;
  struct ClassEntry {
    std::string name;
    Factory create;
    PropertyTable<TControl> properties;
    const Property<TControl>* FindProperty(std::string_view name) const {
      return ui::FindProperty(properties, name);
    }
  };

  // Adds a class, or replaces the one of that name.
  void Register(ClassEntry entry);
  const ClassEntry* Find(std::string_view class_name) const;

  // The registry of this application's controls: TImage, TBitBtn and TSpinEdit, each
  // entry declared beside its class (image_properties.h, ...).
  static const ClassRegistry& Standard();

 private:
  std::vector<ClassEntry> classes_;
};

}  // namespace ui
