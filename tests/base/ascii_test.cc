#include "base/ascii.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(AsciiTest, EqualsIgnoringCaseFoldsOnlyAsciiLetters) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"png", "PNG", true},
      {"Font.Name", "FONT.name", true},
      {"png", "pn", false},
      {"[", "{", false},                // 0x5B and 0x7B lie 32 apart but are no letters
      {"@", "`", false},                // nor are 0x40 and 0x60
      {"\xC3\x84", "\xC3\xA4", false},  // Ä and ä: beyond ASCII the bytes must match
      {"\xC3\xA4x", "\xC3\xA4X", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(AsciiTest, LettersAreAToZInEitherCaseOnly) {
  for (const char c : {'A', 'Z', 'a', 'z', 'q'}) EXPECT_TRUE(IsAsciiLetter(c)) << c;
  for (const char c : {'@', '[', '`', '{', '0', '_', '\xC3', '\xE4'}) {
    EXPECT_FALSE(IsAsciiLetter(c)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace base
