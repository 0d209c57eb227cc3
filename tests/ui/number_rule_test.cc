/*
 * Table tests of ReadInteger, which turns a field's text into a 32-bit integer, or nothing when
 * the text is unreadable. Each ReadCase pairs an input with its expected result, and PrintTo
 * prints the quoted input in failure output. The table fixes the accepted shapes: leading blanks
 * but nothing else around the number, an optional sign, then decimal digits or a hexadecimal
 * prefix of $, x, X, 0x or 0X.
 */
#include "ui/number_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/test_name.h"

namespace ui {
namespace {

struct ReadCase {
  std::string text;
  std::optional<std::int32_t> expected;  // nothing: unreadable
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << test_name::Quoted(c.text); }

class ReadIntegerTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadIntegerTest, ReadsAsTheFieldDoes) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadInteger(c.text), c.expected);
}

// A shorter name for std::nullopt in the table rows.
constexpr std::nullopt_t kUnreadable = std::nullopt;

// Worked cases: "-$FFFFFFFF" reads $FFFFFFFF as the bit pattern −1 and negates it to 1.
// "-$80000000" stays INT32_MIN because negating that pattern gives it back. Decimal "4294967297"
// is rejected rather than wrapped, and "$100000001" fails for its ninth significant digit.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadIntegerTest,
    testing::Values(
        // Forms that read as 1.
        ReadCase{"1", 1}, ReadCase{"01", 1}, ReadCase{"+1", 1}, ReadCase{"$1", 1},
        ReadCase{"x1", 1}, ReadCase{"X1", 1}, ReadCase{"0x1", 1}, ReadCase{"0X01", 1},
        ReadCase{"$000000001", 1}, ReadCase{" 1", 1}, ReadCase{"   1", 1},
        ReadCase{"-$FFFFFFFF", 1},
        // Anything around the number, or a number without digits, is unreadable.
        ReadCase{"1 ", kUnreadable}, ReadCase{"\t1", kUnreadable}, ReadCase{"1.0", kUnreadable},
        ReadCase{"", kUnreadable}, ReadCase{"   ", kUnreadable}, ReadCase{"-", kUnreadable},
        ReadCase{"+", kUnreadable}, ReadCase{"$", kUnreadable}, ReadCase{"0x", kUnreadable},
        ReadCase{"x", kUnreadable}, ReadCase{"-$", kUnreadable}, ReadCase{"- 1", kUnreadable},
        ReadCase{"--1", kUnreadable}, ReadCase{"+-1", kUnreadable}, ReadCase{"1-2", kUnreadable},
        ReadCase{"1 2", kUnreadable}, ReadCase{"abc", kUnreadable}, ReadCase{"$-1", kUnreadable},
        ReadCase{"0x1g", kUnreadable}, ReadCase{"$ 1", kUnreadable},
        ReadCase{"\xEF\xBC\x91", kUnreadable},  // a full-width digit one
        ReadCase{std::string("1\0", 2), kUnreadable},
        // Signs and the ends of the decimal range, which never wraps.
        ReadCase{"0", 0}, ReadCase{"-0", 0}, ReadCase{"-1", -1}, ReadCase{"007", 7},
        ReadCase{"2147483647", 2147483647}, ReadCase{"2147483648", kUnreadable},
        ReadCase{"+2147483648", kUnreadable}, ReadCase{"-2147483648", INT32_MIN},
        ReadCase{"-2147483649", kUnreadable}, ReadCase{"4294967297", kUnreadable},
        ReadCase{"99999999999999999999", kUnreadable},
        ReadCase{"00000000000000002147483647", 2147483647},
        // Hexadecimal patterns are two's complement; leading zeros are free, a ninth
        // significant digit is not.
        ReadCase{"$FFFFFFFF", -1}, ReadCase{"$ffffffff", -1}, ReadCase{"0xAbCd", 0xABCD},
        ReadCase{"$7FFFFFFF", 2147483647}, ReadCase{"$80000000", INT32_MIN},
        ReadCase{"-$80000000", INT32_MIN}, ReadCase{"-x10", -16},
        ReadCase{"$100000001", kUnreadable}, ReadCase{"$0000000000000000", 0},
        ReadCase{"$00000000FFFFFFFF", -1}, ReadCase{"  -0x0000000A", -10}));

}  // namespace
}  // namespace ui
