/*
 * Checks the registry that maps class names in a description to a factory and a property list. It
 * covers the standard registry's three classes and the properties each declares. It also covers
 * case-insensitive lookup of classes and properties, and how a later registration replaces an
 * earlier one with the same name. The last test checks the properties the form itself declares.
 */
#include "ui/class_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/bit_btn.h"
#include "ui/form_properties.h"
#include "ui/image.h"
#include "ui/spin_edit.h"

namespace ui {
namespace {

// What a description may set on each class, in the names it writes: every control has
// its bounds, the ones that take the focus a tab order, and each its own.
TEST(ClassRegistryTest, EachStandardClassMakesItsControlAndDeclaresItsProperties) {
  // Every class declares these four bounds properties, on top of its own.
  const std::vector<std::string> bounds = {"Left", "Top", "Width", "Height"};
  const struct {
    const char* class_name;
    std::vector<std::string> own;
    std::vector<std::string> absent;
  } cases[] = {
      {"TImage",
       {"Picture.Data", "Stretch", "Proportional", "Center", "Transparent", "AutoSize"},
       {"TabOrder", "Caption", "OnClick"}},
      {"TBitBtn", {"TabOrder", "Caption", "OnClick"}, {"Stretch", "Value"}},
      {"TSpinEdit",
       {"TabOrder", "MaxValue", "MinValue", "Value", "Increment", "EditorEnabled"},
       {"Caption", "OnClick"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_name);
    const ClassRegistry::ClassEntry* entry = ClassRegistry::Standard().Find(c.class_name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, c.class_name);
    for (const std::string& name : bounds) EXPECT_NE(entry->FindProperty(name), nullptr) << name;
    for (const std::string& name : c.own) EXPECT_NE(entry->FindProperty(name), nullptr) << name;
    for (const std::string& name : c.absent) EXPECT_EQ(entry->FindProperty(name), nullptr) << name;
    // The exact count proves that a class declares nothing beyond the bounds and its listed own
    // properties.
    EXPECT_EQ(entry->properties.size(), bounds.size() + c.own.size());
  }
  // The created control is a temporary that lives until the end of the full expression, so the
  // cast checks its type while it still exists.
  EXPECT_NE(dynamic_cast<TImage*>(ClassRegistry::Standard().Find("TImage")->create().get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TBitBtn*>(ClassRegistry::Standard().Find("TBitBtn")->create().get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TSpinEdit*>(ClassRegistry::Standard().Find("TSpinEdit")->create().get()),
            nullptr);
}

TEST(ClassRegistryTest, NamesCompareWithoutRegardToCaseAndALaterClassReplacesAnEarlierOne) {
  // Both spellings must give the very same entry, not just equal ones.
  EXPECT_EQ(ClassRegistry::Standard().Find("tbitbtn"), ClassRegistry::Standard().Find("TBitBtn"));
  EXPECT_NE(ClassRegistry::Standard().Find("TSpinEdit")->FindProperty("editorENABLED"), nullptr);
  EXPECT_EQ(ClassRegistry::Standard().Find("TButton"), nullptr);

  // A fresh registry leaves the standard one untouched.
  ClassRegistry registry;
  registry.Register({"TImage", [] { return std::make_unique<TImage>(); }, {}});
  // This name differs only in case, so it replaces the TImage entry: the stored name and the
  // factory both come from this later registration.
  registry.Register({"TIMAGE", [] { return std::make_unique<TBitBtn>(); }, {}});
  ASSERT_NE(registry.Find("TImage"), nullptr);
  EXPECT_EQ(registry.Find("TImage")->name, "TIMAGE");
  EXPECT_NE(dynamic_cast<TBitBtn*>(registry.Find("timage")->create().get()), nullptr);
}

TEST(FormPropertiesTest, TheFormDeclaresWhatItsDescriptionMaySet) {
  // "font.name" checks that form property lookup also ignores case.
  for (const char* name : {"Caption", "ClientWidth", "ClientHeight", "Color", "Font.Charset",
                           "Font.Color", "Font.Height", "Font.Name", "Font.Style", "Left", "Top",
                           "PixelsPerInch", "TextHeight", "OldCreateOrder", "font.name"}) {
    EXPECT_NE(FindProperty(FormProperties(), name), nullptr) << name;
  }
  // Font is absent as a whole; only its dotted subproperties are declared.
  for (const char* name : {"Visible", "TabOrder", "Font"}) {
    EXPECT_EQ(FindProperty(FormProperties(), name), nullptr) << name;
  }
}

}  // namespace
}  // namespace ui
