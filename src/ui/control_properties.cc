#include "ui/control_properties.h"

#include <cstdint>
#include <limits>

#include "ui/property_values.h"

namespace ui {
namespace {

// Window coordinates and sizes stay within what window systems handle, so that no edge
// overflows when it is computed or scaled.
constexpr std::int32_t kMaxCoordinate = 32767;
constexpr std::int32_t kMinCoordinate = -32768;

std::int32_t Coordinate(const FormValue& value) {
  return IntegerValue(value, kMinCoordinate, kMaxCoordinate);
}
std::int32_t Extent(const FormValue& value) { return IntegerValue(value, 0, kMaxCoordinate); }

}  // namespace

PropertyTable<TControl> ControlProperties() {
  using graphics::Rect;
  return {
      ValueProperty<TControl>("Left",
                              [](TControl& c, const FormValue& v) {
                                c.SetBounds(
                                    Rect::FromSize(Coordinate(v), c.Top(), c.Width(), c.Height()));
                              }),
      ValueProperty<TControl>("Top",
                              [](TControl& c, const FormValue& v) {
                                c.SetBounds(
                                    Rect::FromSize(c.Left(), Coordinate(v), c.Width(), c.Height()));
                              }),
      ValueProperty<TControl>("Width",
                              [](TControl& c, const FormValue& v) {
                                c.SetBounds(
                                    Rect::FromSize(c.Left(), c.Top(), Extent(v), c.Height()));
                              }),
      ValueProperty<TControl>("Height",
                              [](TControl& c, const FormValue& v) {
                                c.SetBounds(
                                    Rect::FromSize(c.Left(), c.Top(), c.Width(), Extent(v)));
                              }),
  };
}

Property<TControl> TabOrderProperty() {
  return ValueProperty<TControl>("TabOrder", [](TControl& control, const FormValue& value) {
    control.SetTabOrder(IntegerValue(value, -1, std::numeric_limits<std::int32_t>::max()));
  });
}

}  // namespace ui
