#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "graphics/geometry.h"
#include "ui/form_node.h"

namespace ui {

// Readers of property values for the tables of the class registry and the form. Each
// returns the value in the type the property wants or throws EFormReadError at the value,
// saying what was expected.

std::int32_t IntegerValue(const FormValue& value);
// An integer from `min` to `max`.
std::int32_t IntegerValue(const FormValue& value, std::int32_t min, std::int32_t max);
bool BooleanValue(const FormValue& value);  // True or False
std::string StringValue(const FormValue& value);
std::string IdentifierValue(const FormValue& value);
std::span<const std::uint8_t> BinaryValue(const FormValue& value);
// A colour by name (clBtnFace, clWindowText, clRed, ...) or as an integer $00BBGGRR.
graphics::Color ColorValue(const FormValue& value);

}  // namespace ui
