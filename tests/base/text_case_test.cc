#include "base/text_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace base {
namespace {

TEST(TextCaseTest, LowersEachScriptsCapitalsOneForOne) {
  const struct {
    char32_t upper;
    char32_t lower;
  } cases[] = {
      {U'A', U'a'},       {U'Z', U'z'}, {0x00C9, 0x00E9},  // É, Latin-1
      {0x0141, 0x0142},                                    // Ł, Latin Extended-A
      {0x01C4, 0x01C6},                                    // Ǆ, a digraph
      {0x1EC6, 0x1EC7},                                    // Ệ, Latin Extended Additional
      {0x0391, 0x03B1},                                    // Α, Greek
      {0x1F08, 0x1F00},                                    // Ἀ, Greek with a breathing
      {0x041C, 0x043C},                                    // М, Cyrillic
      {0x0490, 0x0491},    // Ґ, Cyrillic beyond the Russian alphabet
      {0x0544, 0x0574},    // Մ, Armenian
      {0x1C9B, 0x10DB},    // Mtavruli, Georgian
      {0x10401, 0x10429},  // Deseret, beyond the first plane
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(LowerCodePoint(c.upper)),
              static_cast<std::uint32_t>(c.lower))
        << std::hex << static_cast<std::uint32_t>(c.upper);
  }
}

TEST(TextCaseTest, KeepsWhatHasNoLowerCase) {
  const char32_t kept[] = {U'a', U'1', U'.', 0x00DF, 0x00E9, 0x4E2D, 0x1F697, 0xD800, 0x110000};
  for (const char32_t c : kept) {
    EXPECT_EQ(static_cast<std::uint32_t>(LowerCodePoint(c)), static_cast<std::uint32_t>(c))
        << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(TextCaseTest, NeedsNoLocaleOfTheProcessAndLeavesItAlone) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_EQ(before, "C") << "tests start in the C locale, which knows no letters beyond ASCII";
  EXPECT_EQ(static_cast<std::uint32_t>(LowerCodePoint(0x00C9)), 0x00E9u);
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace base
