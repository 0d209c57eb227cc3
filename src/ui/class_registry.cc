#include "ui/class_registry.h"

#include <limits>

#include "base/ascii.h"
#include "ui/bit_btn.h"
#include "ui/image.h"
#include "ui/property_values.h"
#include "ui/spin_edit.h"

namespace ui {
namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
// Window coordinates and sizes stay within what window systems handle, so that no edge
// overflows when it is computed or scaled.
constexpr std::int32_t kMaxCoordinate = 32767;
constexpr std::int32_t kMinCoordinate = -32768;

ClassRegistry::Property TabOrderProperty() {
  return ClassRegistry::Of<TControl>("TabOrder", [](TControl& control, const FormValue& value) {
    control.SetTabOrder(IntegerValue(value, -1, kMaxInt));
  });
}

std::vector<ClassRegistry::Property> ImageProperties() {
  std::vector<ClassRegistry::Property> properties = ClassRegistry::BoundsProperties();
  properties.push_back(
      ClassRegistry::Of<TImage>("Picture.Data", [](TImage& image, const FormValue& value) {
        image.Picture->LoadFromData(BinaryValue(value));
      }));
  properties.push_back(ClassRegistry::Of<TImage>(
      "Stretch",
      [](TImage& image, const FormValue& value) { image.SetStretch(BooleanValue(value)); }));
  properties.push_back(ClassRegistry::Of<TImage>(
      "Proportional",
      [](TImage& image, const FormValue& value) { image.SetProportional(BooleanValue(value)); }));
  properties.push_back(ClassRegistry::Of<TImage>(
      "Center",
      [](TImage& image, const FormValue& value) { image.SetCenter(BooleanValue(value)); }));
  properties.push_back(ClassRegistry::Of<TImage>(
      "Transparent",
      [](TImage& image, const FormValue& value) { image.SetTransparent(BooleanValue(value)); }));
  properties.push_back(ClassRegistry::Of<TImage>(
      "AutoSize",
      [](TImage& image, const FormValue& value) { image.SetAutoSize(BooleanValue(value)); }));
  return properties;
}

std::vector<ClassRegistry::Property> BitBtnProperties() {
  std::vector<ClassRegistry::Property> properties = ClassRegistry::BoundsProperties();
  properties.push_back(TabOrderProperty());
  properties.push_back(ClassRegistry::Of<TBitBtn>(
      "Caption",
      [](TBitBtn& button, const FormValue& value) { button.SetCaption(StringValue(value)); }));
  properties.push_back(
      {"OnClick", [](TControl& control, const FormValue& value, const ReadContext& context) {
         static_cast<TBitBtn&>(control).SetOnClick(context.Handler(value));
       }});
  return properties;
}

std::vector<ClassRegistry::Property> SpinEditProperties() {
  std::vector<ClassRegistry::Property> properties = ClassRegistry::BoundsProperties();
  properties.push_back(TabOrderProperty());
  properties.push_back(ClassRegistry::Of<TSpinEdit>(
      "MaxValue",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetMaxValue(IntegerValue(value)); }));
  properties.push_back(ClassRegistry::Of<TSpinEdit>(
      "MinValue",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetMinValue(IntegerValue(value)); }));
  properties.push_back(ClassRegistry::Of<TSpinEdit>(
      "Value",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetValue(IntegerValue(value)); }));
  properties.push_back(ClassRegistry::Of<TSpinEdit>(
      "Increment",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetIncrement(IntegerValue(value)); }));
  properties.push_back(ClassRegistry::Of<TSpinEdit>(
      "EditorEnabled",
      [](TSpinEdit& spin, const FormValue& value) { spin.SetEditorEnabled(BooleanValue(value)); }));
  return properties;
}

}  // namespace

const ClassRegistry::Property* ClassRegistry::ClassEntry::FindProperty(
    std::string_view property_name) const {
  for (const Property& property : properties) {
    if (base::EqualsIgnoringAsciiCase(property.name, property_name)) return &property;
  }
  return nullptr;
}

void ClassRegistry::Register(std::string class_name, Factory create,
                             std::vector<Property> properties) {
  for (ClassEntry& entry : classes_) {
    if (base::EqualsIgnoringAsciiCase(entry.name, class_name)) {
      entry = {std::move(class_name), std::move(create), std::move(properties)};
      return;
    }
  }
  classes_.push_back({std::move(class_name), std::move(create), std::move(properties)});
}

const ClassRegistry::ClassEntry* ClassRegistry::Find(std::string_view class_name) const {
  for (const ClassEntry& entry : classes_) {
    if (base::EqualsIgnoringAsciiCase(entry.name, class_name)) return &entry;
  }
  return nullptr;
}

std::vector<ClassRegistry::Property> ClassRegistry::BoundsProperties() {
  using graphics::Rect;
  return {
      Of<TControl>("Left",
                   [](TControl& c, const FormValue& v) {
                     c.SetBounds(Rect::FromSize(IntegerValue(v, kMinCoordinate, kMaxCoordinate),
                                                c.Top(), c.Width(), c.Height()));
                   }),
      Of<TControl>("Top",
                   [](TControl& c, const FormValue& v) {
                     c.SetBounds(Rect::FromSize(c.Left(),
                                                IntegerValue(v, kMinCoordinate, kMaxCoordinate),
                                                c.Width(), c.Height()));
                   }),
      Of<TControl>("Width",
                   [](TControl& c, const FormValue& v) {
                     c.SetBounds(Rect::FromSize(c.Left(), c.Top(),
                                                IntegerValue(v, 0, kMaxCoordinate), c.Height()));
                   }),
      Of<TControl>("Height",
                   [](TControl& c, const FormValue& v) {
                     c.SetBounds(Rect::FromSize(c.Left(), c.Top(), c.Width(),
                                                IntegerValue(v, 0, kMaxCoordinate)));
                   }),
  };
}

const ClassRegistry& ClassRegistry::Standard() {
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    r.Register(
        "TImage", [] { return std::make_unique<TImage>(); }, ImageProperties());
    r.Register(
        "TBitBtn", [] { return std::make_unique<TBitBtn>(); }, BitBtnProperties());
    r.Register(
        "TSpinEdit", [] { return std::make_unique<TSpinEdit>(); }, SpinEditProperties());
    return r;
  }();
  return registry;
}

}  // namespace ui
