#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The control classes a description may name, each with the table of the properties it
// may set. Names of classes and properties compare without regard to case, as the
// description's format does.
class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TControl>()>;
  // Sets one property from its value, or throws FormReadError at the value.
  using Setter =
      std::function<void(TControl& control, const FormValue& value, const ReadContext& context)>;
  struct Property {
    std::string name;
    Setter set;
  };
  struct ClassEntry {
    std::string name;
    Factory create;
    std::vector<Property> properties;
    const Property* FindProperty(std::string_view name) const;
  };

  // Adds a class, or replaces the one of that name.
  void Register(std::string class_name, Factory create, std::vector<Property> properties);
  const ClassEntry* Find(std::string_view class_name) const;

  // The registry of this application's controls: TImage, TBitBtn and TSpinEdit.
  static const ClassRegistry& Standard();

  // A property of control class `C`, set by `set` from the value alone.
  template <typename C>
  static Property Of(std::string name,
                     std::function<void(C& control, const FormValue& value)> set) {
    return {std::move(name),
            [set = std::move(set)](TControl& control, const FormValue& value, const ReadContext&) {
              set(static_cast<C&>(control), value);
            }};
  }

  // The properties every control has: Left, Top, Width, Height.
  static std::vector<Property> BoundsProperties();

 private:
  std::vector<ClassEntry> classes_;
};

}  // namespace ui
