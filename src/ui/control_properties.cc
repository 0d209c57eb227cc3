/*
 * Builds the registry entry for a control class as one property table. The table starts with the
 * four bound properties, each of which replaces one edge of the control's rectangle. TabOrder is
 * added when a control made by the factory can take the focus, and the class's own properties come
 * last. CheckedOnlyProperty turns a value checker into a property that leaves the control
 * unchanged.
 */
#include "ui/control_properties.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace ui {
namespace {

// Window coordinates and sizes stay within what window systems handle, so that no edge
// overflows when it is computed or scaled.
constexpr std::int32_t kMaxCoordinate = 32767;
constexpr std::int32_t kMinCoordinate = -32768;

// IntegerValue gets both ends of the range, so negative positions are allowed here.
std::int32_t Coordinate(const FormValue& value) {
  return IntegerValue(value, kMinCoordinate, kMaxCoordinate);
}
// Sizes share the coordinate ceiling but start at 0.
std::int32_t Extent(const FormValue& value) { return IntegerValue(value, 0, kMaxCoordinate); }

}  // namespace

ClassRegistry::ClassEntry ControlClass(std::string name, ClassRegistry::Factory create,
                                       PropertyTable<TControl> own) {
  using graphics::Rect;
  PropertyTable<TControl> table = {
      ValueProperty<TControl>("Left",
                              [](TControl& c, const FormValue& v) {
                                // Each setter rebuilds the whole rectangle from the control's
                                // current other edges. For example, Left 10 on (0, 0, 50×20) gives
                                // (10, 0, 50×20): the size is kept and the right edge moves to 60.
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
  // Whether a class has a place in the tab order is its controls' own answer.
  if (create()->CanFocus()) {
    // The factory is called once here, only to ask one control whether it can take the focus.
    table.push_back(IntegerProperty<TControl>("TabOrder", &TControl::SetTabOrder, -1,
                                              std::numeric_limits<std::int32_t>::max()));
  }
  // Own properties go after the shared ones, so the table order is bounds, TabOrder, then the
  // class's own.
  table.insert(table.end(), std::make_move_iterator(own.begin()),
               std::make_move_iterator(own.end()));
  return {std::move(name), std::move(create), std::move(table)};
}

Property<TControl> CheckedOnlyProperty(std::string name, void (*check)(const FormValue& value)) {
  // Only the checker pointer is captured, and the control argument is ignored.
  return ValueProperty<TControl>(std::move(name),
                                 [check](TControl&, const FormValue& value) { check(value); });
}

}  // namespace ui
