#include "support/test_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
  std::string text;
  std::string name;
};

// Printed by the helper itself, which is what it is for.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << test_name::Quoted(c.text); }

class EscapedTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedTest, ShowsEveryCharacterVisiblyInAscii) {
  EXPECT_EQ(test_name::Escaped(GetParam().text), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EscapedTest,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"-$FF 1.5 (x)", "-$FF 1.5 (x)"},
                    EscapeCase{"\t1", "\\t1"}, EscapeCase{"a\r\nb", "a\\r\\nb"},
                    EscapeCase{"\x08", "<U+0008>"}, EscapeCase{"\x1B[", "<U+001B>["},
                    EscapeCase{std::string("1\0", 2), "1<U+0000>"}, EscapeCase{"\x7F", "<U+007F>"},
                    EscapeCase{"\xC3\xA9", "<U+00E9>"}, EscapeCase{"1\xEF\xBC\x91", "1<U+FF11>"},
                    EscapeCase{"\xF0\x9F\x98\x80", "<U+1F600>"},
                    // Bytes that are not UTF-8: a stray one, a sequence cut short.
                    EscapeCase{"\xFF", "<0xFF>"}, EscapeCase{"\xC3x", "<0xC3>x"},
                    // The escapes' own characters are escaped, so no text reads as another.
                    EscapeCase{"a\\t\"<U+0008>", "a\\\\t\\\"\\<U+0008>"}));

TEST(QuotedTest, PutsTheEscapedTextBetweenQuotes) {
  EXPECT_EQ(test_name::Quoted("\t\""), "\"\\t\\\"\"");
}

}  // namespace
