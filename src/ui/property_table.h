#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "ui/control.h"
#include "ui/form_node.h"
#include "ui/property_values.h"

namespace ui {

// What a property setter may look up while a description is built.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The form class's handler that `value` names; throws EFormReadError at the value when
  // the class has none of that name.
  virtual TNotifyEvent Handler(const FormValue& value) const = 0;
};

// A property that a stored description may set on an object of class `Target`: its name
// as the description writes it, and how a value sets it (or throws EFormReadError at the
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

// Properties of the common kinds, each handed to a setter of class `C` once the value's
// reader (property_values.h) has accepted it.

template <typename Target, typename C>
Property<Target> BooleanProperty(std::string name, void (C::*setter)(bool)) {
  return ValueProperty<C, Target>(std::move(name), [setter](C& object, const FormValue& value) {
    (object.*setter)(BooleanValue(value));
  });
}

// An integer from `min` to `max`, the whole 32-bit range unless they say otherwise.
template <typename Target, typename C, typename Integer>
Property<Target> IntegerProperty(std::string name, void (C::*setter)(Integer),
                                 std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                                 std::int32_t max = std::numeric_limits<std::int32_t>::max()) {
  return ValueProperty<C, Target>(std::move(name),
                                  [setter, min, max](C& object, const FormValue& value) {
                                    (object.*setter)(IntegerValue(value, min, max));
                                  });
}

template <typename Target, typename C>
Property<Target> StringProperty(std::string name, void (C::*setter)(std::string)) {
  return ValueProperty<C, Target>(std::move(name), [setter](C& object, const FormValue& value) {
    (object.*setter)(StringValue(value));
  });
}

template <typename Target, typename C>
Property<Target> ColorProperty(std::string name, void (C::*setter)(graphics::Color)) {
  return ValueProperty<C, Target>(std::move(name), [setter](C& object, const FormValue& value) {
    (object.*setter)(ColorValue(value));
  });
}

// An event, bound to the form class's method that the value names.
template <typename Target, typename C>
Property<Target> EventProperty(std::string name, void (C::*setter)(TNotifyEvent)) {
  return {std::move(name),
          [setter](Target& target, const FormValue& value, const ReadContext& context) {
            (static_cast<C&>(target).*setter)(context.Handler(value));
          }};
}

}  // namespace ui
