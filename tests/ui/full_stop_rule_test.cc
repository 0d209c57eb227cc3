/*
 * Checks WithFullStop over a table of texts: a full stop is added only when the last byte lies
 * above U+002E. Closing marks, blanks, commas, hyphens, an existing full stop and an empty text
 * stay as they are, while digits, letters, colons, slashes and any UTF-8 byte, even an unfinished
 * sequence, get one.
 */
#include "ui/full_stop_rule.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FullStopRuleTest, AppendsAFullStopOnlyAfterCharactersAboveU002E) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"Done.", "Done."},
      {"Trailing blank ", "Trailing blank "},
      {"Line break\n", "Line break\n"},
      {"(in brackets)", "(in brackets)"},
      {"Stop!", "Stop!"},
      {"Comma,", "Comma,"},     // U+002C
      {"Hyphen-", "Hyphen-"},   // U+002D
      {"Count 7", "Count 7."},  // digits lie above
      {"Colon:", "Colon:."},
      {"Slash/", "Slash/."},  // U+002F, the first above
      {"No such file or directory", "No such file or directory."},
      {"Straße", "Straße."},
      {"Größe ä", "Größe ä."},
      {"emoji \xF0\x9F\x98\x80", "emoji \xF0\x9F\x98\x80."},
      {"cut \xC3", "cut \xC3."},  // an unfinished sequence counts as above
  };
  for (const auto& c : cases) {
    // Streaming the quoted input names the failing row in the test output.
    EXPECT_EQ(WithFullStop(c.text), c.shown) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace ui
