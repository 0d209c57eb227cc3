#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "ui/control.h"
#include "ui/form_node.h"

namespace ui {

// What a property setter may look up while a description is built.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The form class's handler that `value` names; throws FormReadError at the value when
  // the class has none of that name.
  virtual TNotifyEvent Handler(const FormValue& value) const = 0;
};

// A property that a stored description may set on an object of class `Target`: its name
// as the description writes it, and how a value sets it (or throws FormReadError at the
// value, saying what was expected).
template <typename Target>
struct Property {
  using Setter =
      std::function<void(Target& target, const FormValue& value, const ReadContext& context)>;
  std::string name;
  Setter set;
};

// The properties a class declares for the description reader, beside the class.
template <typename Target>
using PropertyTable = std::vector<Property<Target>>;

// The property of `table` named `name`, compared without regard to case as the
// description's format compares names, or null.
template <typename Target>
const Property<Target>* FindProperty(const PropertyTable<Target>& table, std::string_view name) {
  for (const Property<Target>& property : table) {
    if (base::EqualsIgnoringAsciiCase(property.name, name)) return &property;
  }
  return nullptr;
}

// A property of the `Target` objects that are of class `C`, set from the value alone.
template <typename C, typename Target = C>
Property<Target> ValueProperty(std::string name,
                               std::function<void(C& object, const FormValue& value)> set) {
  return {std::move(name),
          [set = std::move(set)](Target& target, const FormValue& value, const ReadContext&) {
            set(static_cast<C&>(target), value);
          }};
}

}  // namespace ui
