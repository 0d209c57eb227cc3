#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace ui {

class TForm;

// A field of a form class that receives the control of its name.
struct FormField {
  std::string name;
  // Whether the field can hold `control`.
  std::function<bool(const TControl& control)> accepts;
  // Stores `control`, which the field accepts, in the field of `form`.
  std::function<void(TForm& form, TControl* control)> assign;
};

// A method of a form class that an event of the description may name.
struct FormHandler {
  std::string name;
  // The event handler that calls the method on `form`.
  std::function<TNotifyEvent(TForm& form)> bind;
};

// What the form reader must know of a form class: its name as the description writes
// it, where its description is, and its fields and handlers by name. A form class
// declares it once:
//
//   const ui::FormClassInfo& TForm2::ClassInfo() {
//     static const ui::FormClassInfo info{
//         "TForm2", [] { return DescriptionText(); },
//         {ui::Field("Image1", &TForm2::Image1), ui::Field("spin", &TForm2::spin)},
//         {ui::Handler("BitBtn1Click", &TForm2::BitBtn1Click)}};
//     return info;
//   }
struct FormClassInfo {
  std::string class_name;
  std::function<std::string_view()> description;
  std::vector<FormField> fields;
  std::vector<FormHandler> handlers;
};

// The field `member` of form class `Form`, holding a control of class `Control`.
template <typename Form, typename Control>
FormField Field(std::string name, Control* Form::*member) {
  return {std::move(name),
          [](const TControl& control) { return dynamic_cast<const Control*>(&control) != nullptr; },
          [member](TForm& form, TControl* control) {
            static_cast<Form&>(form).*member = dynamic_cast<Control*>(control);
          }};
}

// The method `method` of form class `Form` as a handler of notify events.
template <typename Form>
FormHandler Handler(std::string name, void (Form::*method)(TObject* sender)) {
  return {std::move(name), [method](TForm& form) -> TNotifyEvent {
            Form* target = &static_cast<Form&>(form);
            return [target, method](TObject* sender) { (target->*method)(sender); };
          }};
}

}  // namespace ui
