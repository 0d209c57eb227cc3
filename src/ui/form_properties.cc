#include "ui/form_properties.h"

#include <cstdint>
#include <string>
#include <utility>

#include "ui/form_read_error.h"
#include "ui/property_values.h"

namespace ui {
namespace {

constexpr std::int32_t kMaxClientSize = 32767;

[[noreturn]] void Fail(const FormValue& value, const std::string& what) {
  throw FormReadError(what, value.position.line, value.position.column);
}

// Properties a description carries that change nothing here; their values are still
// checked, so that a damaged description is not taken for a good one.
Property<TForm> CheckedOnly(std::string name, void (*check)(const FormValue& value)) {
  return ValueProperty<TForm>(std::move(name),
                              [check](TForm&, const FormValue& value) { check(value); });
}

PropertyTable<TForm> MakeFormProperties() {
  return {
      ValueProperty<TForm>(
          "Caption", [](TForm& form, const FormValue& v) { form.SetCaption(StringValue(v)); }),
      ValueProperty<TForm>("ClientWidth",
                           [](TForm& form, const FormValue& v) {
                             form.SetClientSize(IntegerValue(v, 0, kMaxClientSize),
                                                form.ClientHeight());
                           }),
      ValueProperty<TForm>("ClientHeight",
                           [](TForm& form, const FormValue& v) {
                             form.SetClientSize(form.ClientWidth(),
                                                IntegerValue(v, 0, kMaxClientSize));
                           }),
      ValueProperty<TForm>("Color",
                           [](TForm& form, const FormValue& v) { form.SetColor(ColorValue(v)); }),
      // Text is UTF-8 throughout; the character set of the font only has to be sensible.
      CheckedOnly("Font.Charset",
                  [](const FormValue& v) {
                    if (v.kind != FormValue::Kind::kIdentifier) IntegerValue(v, 0, 255);
                  }),
      ValueProperty<TForm>(
          "Font.Color", [](TForm& form, const FormValue& v) { form.SetFontColor(ColorValue(v)); }),
      ValueProperty<TForm>("Font.Height",
                           [](TForm& form, const FormValue& v) {
                             form.SetFontHeight(IntegerValue(v, -1000, 1000));
                           }),
      ValueProperty<TForm>("Font.Name",
                           [](TForm& form, const FormValue& v) {
                             std::string font_name = StringValue(v);
                             if (font_name.empty()) Fail(v, "A font name must not be empty");
                             form.SetFontName(std::move(font_name));
                           }),
      CheckedOnly("Font.Style",
                  [](const FormValue& v) {
                    if (v.kind != FormValue::Kind::kSet) Fail(v, "A set in [ ] is expected here");
                    // Our text is drawn in the face's regular style only; saying otherwise
                    // would be false.
                    if (!v.elements.empty()) Fail(v, "Font styles are not supported");
                  }),
      ValueProperty<TForm>(
          "Left",
          [](TForm& form, const FormValue& v) { form.SetPosition(IntegerValue(v), form.Top()); }),
      ValueProperty<TForm>(
          "Top",
          [](TForm& form, const FormValue& v) { form.SetPosition(form.Left(), IntegerValue(v)); }),
      ValueProperty<TForm>("PixelsPerInch",
                           [](TForm& form, const FormValue& v) {
                             form.SetPixelsPerInch(IntegerValue(v, 1, 10000));
                           }),
      // The font's height when the description was made; nothing depends on it now.
      CheckedOnly("TextHeight", [](const FormValue& v) { IntegerValue(v, 0, 10000); }),
      // Chooses when creation handlers run; forms of ours have none.
      CheckedOnly("OldCreateOrder", [](const FormValue& v) { BooleanValue(v); }),
  };
}

}  // namespace

const PropertyTable<TForm>& FormProperties() {
  static const PropertyTable<TForm> properties = MakeFormProperties();
  return properties;
}

}  // namespace ui
