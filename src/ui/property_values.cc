/*
 * Turns parsed form values into typed property values. Each reader checks the value's kind first,
 * then any range. A mismatch throws EFormReadError through Fail, carrying the value's line and
 * column. Colours come either from a case-insensitive lookup in a fixed name table or from an
 * integer split into bytes in $00BBGGRR order.
 */
#include "ui/property_values.h"

#include <array>
#include <limits>

#include "base/ascii.h"
#include "ui/form_read_error.h"
#include "ui/theme.h"

namespace ui {
namespace {

// Marked noreturn, so BooleanValue and ColorValue can end on a call to Fail with no return
// statement after it.
[[noreturn]] void Fail(const FormValue& value, const std::string& what) {
  throw EFormReadError(what, value.position.line, value.position.column);
}

struct NamedColor {
  const char* name;
  graphics::Color color;
};

// The desktop colours as this application's theme paints them, and the fixed ones.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"clBtnFace", kThemeButtonFace},
    {"clBtnText", graphics::Rgb(0, 0, 0)},
    {"clWindow", kThemeWindow},
    {"clWindowText", kThemeWindowText},
    {"clHighlight", kThemeHighlight},
    {"clHighlightText", kThemeHighlightText},
    {"clGrayText", graphics::Rgb(109, 109, 109)},
    {"clBtnShadow", graphics::Rgb(160, 160, 160)},
    {"clBlack", graphics::Rgb(0, 0, 0)},
    {"clMaroon", graphics::Rgb(128, 0, 0)},
    {"clGreen", graphics::Rgb(0, 128, 0)},
    {"clOlive", graphics::Rgb(128, 128, 0)},
    {"clNavy", graphics::Rgb(0, 0, 128)},
    {"clPurple", graphics::Rgb(128, 0, 128)},
    {"clTeal", graphics::Rgb(0, 128, 128)},
    {"clGray", graphics::Rgb(128, 128, 128)},
    {"clSilver", graphics::Rgb(192, 192, 192)},
    {"clRed", graphics::Rgb(255, 0, 0)},
    {"clLime", graphics::Rgb(0, 255, 0)},
    {"clYellow", graphics::Rgb(255, 255, 0)},
    {"clBlue", graphics::Rgb(0, 0, 255)},
    {"clFuchsia", graphics::Rgb(255, 0, 255)},
    {"clAqua", graphics::Rgb(0, 255, 255)},
    {"clWhite", graphics::Rgb(255, 255, 255)},
}};

}  // namespace

std::int32_t IntegerValue(const FormValue& value) {
  // The bounds are the whole int32 range, so only a wrong kind or a number outside int32 fails.
  return IntegerValue(value, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max());
}

std::int32_t IntegerValue(const FormValue& value, std::int32_t min, std::int32_t max) {
  if (value.kind != FormValue::Kind::kInteger) Fail(value, "An integer is expected here");
  // The bounds are checked before the cast, so the cast only ever sees values within [min, max].
  // For example, with bounds 0 and 10, the value 11 fails with "The number must lie between 0 and
  // 10".
  if (value.integer < min || value.integer > max) {
    Fail(value,
         "The number must lie between " + std::to_string(min) + " and " + std::to_string(max));
  }
  return static_cast<std::int32_t>(value.integer);
}

// Only an identifier is accepted, matched in any case ("true", "TRUE"). A quoted string "True" has
// the string kind and fails.
bool BooleanValue(const FormValue& value) {
  if (value.kind == FormValue::Kind::kIdentifier) {
    if (base::EqualsIgnoringAsciiCase(value.text, "True")) return true;
    if (base::EqualsIgnoringAsciiCase(value.text, "False")) return false;
  }
  Fail(value, "True or False is expected here");
}

std::string StringValue(const FormValue& value) {
  if (value.kind != FormValue::Kind::kString) Fail(value, "A string is expected here");
  return value.text;
}

std::string IdentifierValue(const FormValue& value) {
  if (value.kind != FormValue::Kind::kIdentifier) Fail(value, "A name is expected here");
  return value.text;
}

std::span<const std::uint8_t> BinaryValue(const FormValue& value) {
  if (value.kind != FormValue::Kind::kBinary) Fail(value, "Binary data in { } is expected here");
  return value.bytes;
}

graphics::Color ColorValue(const FormValue& value) {
  if (value.kind == FormValue::Kind::kIdentifier) {
    // A linear scan in table order, ignoring ASCII case, so "clred" gives Rgb(255, 0, 0).
    for (const NamedColor& named : kNamedColors) {
      if (base::EqualsIgnoringAsciiCase(value.text, named.name)) return named.color;
    }
    Fail(value, "Unknown colour \"" + value.text + "\"");
  }
  if (value.kind == FormValue::Kind::kInteger) {
    if (value.integer < 0 || value.integer > 0xFFFFFF) {
      Fail(value, "A colour number must lie between $000000 and $FFFFFF");
    }
    // Stored colours are $00BBGGRR.
    const auto bgr = static_cast<std::uint32_t>(value.integer);
    // Red is the low byte. For example, $0080FF gives red 0xFF, green 0x80 and blue 0x00, that is
    // Rgb(255, 128, 0).
    return graphics::Rgb(static_cast<std::uint8_t>(bgr), static_cast<std::uint8_t>(bgr >> 8),
                         static_cast<std::uint8_t>(bgr >> 16));
  }
  // Any other kind, such as a string or binary data, ends here.
  Fail(value, "A colour is expected here");
}

}  // namespace ui
