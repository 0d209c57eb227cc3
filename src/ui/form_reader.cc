/*
 * Reads a description in three passes: it parses the whole text, then sets the form's own
 * properties and builds each child control into a local list, and only after every check has
 * passed does it give the controls to the form and fill its fields. Names of classes, fields,
 * handlers and controls are compared ignoring ASCII case. One HandlerLookup, shared by the form's
 * setters and every control's setters, turns handler names into bound events.
 */
#include "ui/form_reader.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "ui/form.h"
#include "ui/form_parser.h"
#include "ui/form_properties.h"
#include "ui/form_read_error.h"

namespace ui {
namespace {

[[noreturn]] void FailAt(TextPosition at, const std::string& what) {
  throw EFormReadError(what, at.line, at.column);
}

// The context that property setters receive. It turns an identifier value into the form class's
// handler of that name, bound to this form; the first case-insensitive match wins.
class HandlerLookup final : public ReadContext {
 public:
  HandlerLookup(TForm& form, const FormClassInfo& info) : form_(form), info_(info) {}

  TNotifyEvent Handler(const FormValue& value) const override {
    if (value.kind != FormValue::Kind::kIdentifier) {
      FailAt(value.position, "A method name is expected here");
    }
    for (const FormHandler& handler : info_.handlers) {
      if (base::EqualsIgnoringAsciiCase(handler.name, value.text)) return handler.bind(form_);
    }
    FailAt(value.position, info_.class_name + " has no method \"" + value.text + "\"");
  }

 private:
  TForm& form_;
  const FormClassInfo& info_;
};

// A control built from the description, waiting to be handed to the form.
struct BuiltControl {
  std::unique_ptr<TControl> control;
  const FormField* field;
};

}  // namespace

// An unknown name is reported at the property's own position, not at its value's.
void FormReader::SetFormProperty(const FormProperty& property, const ReadContext& context) {
  const Property<TForm>* setter = FindProperty(FormProperties(), property.name);
  if (setter == nullptr) {
    FailAt(property.position, info_.class_name + " has no property \"" + property.name + "\"");
  }
  setter->set(form_, property.value, context);
}

void FormReader::Read(std::string_view text) {
  const FormObject root = FormParser(text).Parse();
  if (!base::EqualsIgnoringAsciiCase(root.class_name, info_.class_name)) {
    FailAt(root.position,
           "The description is of class " + root.class_name + ", not of " + info_.class_name);
  }
  form_.SetName(root.name);
  const HandlerLookup handlers(form_, info_);
  for (const FormProperty& property : root.properties) SetFormProperty(property, handlers);

  // Built controls stay owned here until the end, so any throw frees them and leaves the form
  // without half its controls.
  std::vector<BuiltControl> built;
  built.reserve(root.children.size());
  for (const FormObject& object : root.children) {
    const ClassRegistry::ClassEntry* entry = registry_.Find(object.class_name);
    if (entry == nullptr) {
      FailAt(object.position, "Class " + object.class_name + " not found");
    }
    // Only one level of nesting is allowed; the fault is reported at the first grandchild.
    if (!object.children.empty()) {
      FailAt(object.children.front().position, "A " + entry->name + " can't hold other controls");
    }
    // Compares against the names set on controls built so far, ignoring case, so "Image1" and
    // "IMAGE1" clash.
    for (const BuiltControl& earlier : built) {
      if (base::EqualsIgnoringAsciiCase(earlier.control->Name(), object.name)) {
        FailAt(object.position, "A control named " + object.name + " already exists");
      }
    }
    const FormField* field = nullptr;
    // There is no break, so when several fields match, the last one is kept.
    for (const FormField& candidate : info_.fields) {
      if (base::EqualsIgnoringAsciiCase(candidate.name, object.name)) field = &candidate;
    }
    if (field == nullptr) {
      FailAt(object.position, info_.class_name + " has no field \"" + object.name + "\"");
    }

    // The control is made before the check because `accepts` inspects an instance; if the check
    // fails, the unique_ptr frees it.
    std::unique_ptr<TControl> control = entry->create();
    control->SetName(object.name);
    if (!field->accepts(*control)) {
      FailAt(object.position, "The field " + field->name + " of " + info_.class_name +
                                  " can't hold a " + entry->name);
    }
    for (const FormProperty& property : object.properties) {
      const Property<TControl>* setter = entry->FindProperty(property.name);
      if (setter == nullptr) {
        FailAt(property.position, entry->name + " has no property \"" + property.name + "\"");
      }
      // A read error keeps its own position. Any other failure is reported at the value, prefixed
      // with the control and property, such as "Image1.Picture.Data: ...".
      try {
        setter->set(*control, property.value, handlers);
      } catch (const EFormReadError&) {
        throw;
      } catch (const base::Exception& failure) {
        // A value of the right kind that still can't be used, such as a picture that
        // doesn't read: the failure says what, the description where.
        FailAt(property.value.position,
               object.name + "." + property.name + ": " + base::InnermostMessage(failure));
      }
    }
    built.push_back({std::move(control), field});
  }

  // A missing control has no place of its own in the text, so it is reported at the description's
  // closing end.
  for (const FormField& field : info_.fields) {
    bool bound = false;
    for (const BuiltControl& b : built) bound = bound || b.field == &field;
    if (!bound) {
      FailAt(root.end_position, "The description has no control for the field " + field.name +
                                    " of " + info_.class_name);
    }
  }

  // Everything is built: now the form takes its controls and the fields are set.
  for (BuiltControl& b : built) {
    // The form takes ownership and returns the control, which the field then points to.
    TControl* control = form_.AddControl(std::move(b.control));
    b.field->assign(form_, control);
  }
}

}  // namespace ui
