#include "ui/form_reader.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "ui/form.h"
#include "ui/form_parser.h"
#include "ui/form_read_error.h"
#include "ui/property_values.h"

namespace ui {
namespace {

constexpr std::int32_t kMaxClientSize = 32767;

[[noreturn]] void FailAt(TextPosition at, const std::string& what) {
  throw FormReadError(what, at.line, at.column);
}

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

void FormReader::SetFormProperty(const FormProperty& property) {
  const FormValue& value = property.value;
  const std::string& name = property.name;
  if (base::EqualsIgnoringAsciiCase(name, "Caption")) {
    form_.SetCaption(StringValue(value));
  } else if (base::EqualsIgnoringAsciiCase(name, "ClientWidth")) {
    form_.SetClientSize(IntegerValue(value, 0, kMaxClientSize), form_.ClientHeight());
  } else if (base::EqualsIgnoringAsciiCase(name, "ClientHeight")) {
    form_.SetClientSize(form_.ClientWidth(), IntegerValue(value, 0, kMaxClientSize));
  } else if (base::EqualsIgnoringAsciiCase(name, "Color")) {
    form_.SetColor(ColorValue(value));
  } else if (base::EqualsIgnoringAsciiCase(name, "Font.Charset")) {
    // Text is UTF-8 throughout; the character set of the font only has to be sensible.
    if (value.kind != FormValue::Kind::kIdentifier) IntegerValue(value, 0, 255);
  } else if (base::EqualsIgnoringAsciiCase(name, "Font.Color")) {
    form_.SetFontColor(ColorValue(value));
  } else if (base::EqualsIgnoringAsciiCase(name, "Font.Height")) {
    form_.SetFontHeight(IntegerValue(value, -1000, 1000));
  } else if (base::EqualsIgnoringAsciiCase(name, "Font.Name")) {
    std::string font_name = StringValue(value);
    if (font_name.empty()) FailAt(value.position, "A font name must not be empty");
    form_.SetFontName(std::move(font_name));
  } else if (base::EqualsIgnoringAsciiCase(name, "Font.Style")) {
    if (value.kind != FormValue::Kind::kSet)
      FailAt(value.position, "A set in [ ] is expected here");
    if (!value.elements.empty()) {
      // Our text is drawn in the face's regular style only; saying otherwise would be false.
      FailAt(value.position, "Font styles are not supported");
    }
  } else if (base::EqualsIgnoringAsciiCase(name, "Left")) {
    form_.SetPosition(IntegerValue(value), form_.Top());
  } else if (base::EqualsIgnoringAsciiCase(name, "Top")) {
    form_.SetPosition(form_.Left(), IntegerValue(value));
  } else if (base::EqualsIgnoringAsciiCase(name, "PixelsPerInch")) {
    form_.SetPixelsPerInch(IntegerValue(value, 1, 10000));
  } else if (base::EqualsIgnoringAsciiCase(name, "TextHeight")) {
    // The font's height when the description was made; nothing depends on it now.
    IntegerValue(value, 0, 10000);
  } else if (base::EqualsIgnoringAsciiCase(name, "OldCreateOrder")) {
    // Chooses when creation handlers run; forms of ours have none.
    BooleanValue(value);
  } else {
    FailAt(property.position, info_.class_name + " has no property \"" + name + "\"");
  }
}

void FormReader::Read(std::string_view text) {
  const FormObject root = FormParser(text).Parse();
  if (!base::EqualsIgnoringAsciiCase(root.class_name, info_.class_name)) {
    FailAt(root.position,
           "The description is of class " + root.class_name + ", not of " + info_.class_name);
  }
  form_.SetName(root.name);
  for (const FormProperty& property : root.properties) SetFormProperty(property);

  const HandlerLookup handlers(form_, info_);
  std::vector<BuiltControl> built;
  built.reserve(root.children.size());
  for (const FormObject& object : root.children) {
    const ClassRegistry::ClassEntry* entry = registry_.Find(object.class_name);
    if (entry == nullptr) {
      FailAt(object.position, "Class " + object.class_name + " not found");
    }
    if (!object.children.empty()) {
      FailAt(object.children.front().position, "A " + entry->name + " can't hold other controls");
    }
    for (const BuiltControl& earlier : built) {
      if (base::EqualsIgnoringAsciiCase(earlier.control->Name(), object.name)) {
        FailAt(object.position, "A control named " + object.name + " already exists");
      }
    }
    const FormField* field = nullptr;
    for (const FormField& candidate : info_.fields) {
      if (base::EqualsIgnoringAsciiCase(candidate.name, object.name)) field = &candidate;
    }
    if (field == nullptr) {
      FailAt(object.position, info_.class_name + " has no field \"" + object.name + "\"");
    }

    std::unique_ptr<TControl> control = entry->create();
    control->SetName(object.name);
    if (!field->accepts(*control)) {
      FailAt(object.position, "The field " + field->name + " of " + info_.class_name +
                                  " can't hold a " + entry->name);
    }
    for (const FormProperty& property : object.properties) {
      const ClassRegistry::Property* setter = entry->FindProperty(property.name);
      if (setter == nullptr) {
        FailAt(property.position, entry->name + " has no property \"" + property.name + "\"");
      }
      try {
        setter->set(*control, property.value, handlers);
      } catch (const FormReadError&) {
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
    TControl* control = form_.AddControl(std::move(b.control));
    b.field->assign(form_, control);
  }
}

}  // namespace ui
