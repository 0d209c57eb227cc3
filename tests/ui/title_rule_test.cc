#include "ui/title_rule.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace ui {
namespace {

TEST(TitleRuleTest, FileNameCutAtItsFirstFullStopWithAllButTheFirstCharacterLowered) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/DASHBOARD.EXE", "Dashboard"},
      {"/home/u/car.display.exe", "car"},
      {"Demo.exe", "Demo"},
      {"/opt/x/dashboard", "dashboard"},  // the first character is left as it is
      {"C:\\Program Files\\Car\\DASHBOARD.EXE", "Dashboard"},
      {"/opt/x.y/Tool", "Tool"},  // full stops in folder names don't count
      {"/opt/.hidden", ""},
      {"/usr/bin/", ""},
      {"/usr/bin/ÉCRAN.EXE", "Écran"},
      {"/usr/bin/ÄÖÜ", "Äöü"},
      {"/usr/bin/ΑΥΤΟ", "Αυτο"},
      {"/usr/bin/МАШИНА", "Машина"},
      {"/usr/bin/ŁÓDŹ", "Łódź"},
      {"/usr/bin/DỆMO", "Dệmo"},      // Latin Extended Additional
      {"/usr/bin/XǄ", "Xǆ"},          // a digraph of Latin Extended-B
      {"/usr/bin/ἈἘΡΑ", "Ἀἐρα"},      // Greek with breathings
      {"/usr/bin/ҐҐІ", "Ґґі"},        // Cyrillic beyond the Russian alphabet
      {"/usr/bin/ՄԵՔԵՆԱ", "Մեքենա"},  // Armenian
      {"/usr/bin/ᲛᲐᲜᲥᲐᲜᲐ", "Მანქანა"},  // Georgian Mtavruli
      {"/usr/bin/𐐀𐐁", "𐐀𐐩"},  // Deseret, beyond the Basic Multilingual Plane
      {"/usr/bin/X\xFF"
       "AB",
       "X\xFF"
       "ab"},  // a stray byte passes through
      {"/usr/bin/X\xC0\xAF"
       "AB",
       "X\xC0\xAF"
       "ab"},  // so do the bytes of an overlong form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TitleFromExecutablePath(c.path), c.title) << c.path;
  }
}

TEST(TitleRuleTest, LowersBeyondAsciiWithoutTouchingTheProcessLocale) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_EQ(before, "C") << "tests start in the C locale, which knows no letters beyond ASCII";
  EXPECT_EQ(TitleFromExecutablePath("/usr/bin/XÉ"), "Xé");
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace ui
