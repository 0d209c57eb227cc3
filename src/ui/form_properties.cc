#include "ui/form_properties.h"

#include <cstdint>
#include <string>
#include <utility>

#include "ui/form_read_error.h"

namespace ui {
namespace {

constexpr std::int32_t kMaxClientSize = 32767;

[[noreturn]] void Fail(const FormValue& value, const std::string& what) {
  throw EFormReadError(what, value.position.line, value.position.column);
}

// Properties a description carries that change nothing here; their values are still
// checked, so that a damaged description is not taken for a good one.
Property<TForm> CheckedOnly(std::string name, void (*check)(const FormValue& value)) {
  return ValueProperty<TForm>(std::move(name),
                              [check](TForm&, const FormValue& value) { check(value); });
}

PropertyTable<TForm> MakeFormProperties() {
  return {
      StringProperty<TForm>("Caption", &TForm::SetCaption),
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
      ColorProperty<TForm>("Color", &TForm::SetColor),
      // Text is UTF-8 throughout; the character set of the font only has to be sensible.
      CheckedOnly("Font.Charset",
                  [](const FormValue& v) {
                    if (v.kind != FormValue::Kind::kIdentifier) IntegerValue(v, 0, 255);
                  }),
      // Our controls draw their text in the theme's colours.
      CheckedOnly("Font.Color", [](const FormValue& v) { ColorValue(v); }),
      IntegerProperty<TForm>("Font.Height", &TForm::SetFontHeight, -1000, 1000),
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
      // The desktop places new windows itself.
      CheckedOnly("Left", [](const FormValue& v) { IntegerValue(v); }),
      CheckedOnly("Top", [](const FormValue& v) { IntegerValue(v); }),
      IntegerProperty<TForm>("PixelsPerInch", &TForm::SetPixelsPerInch, 1, 10000),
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
