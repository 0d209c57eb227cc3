/*
 * Tests FormParser, which reads a textual form description into a FormObject tree. The description
 * is nested "object Name: Class" blocks of "Property = value" lines, each block closed by "end".
 * Every object, property and value keeps the line and column where it starts. The cases cover each
 * kind of value, from joined strings to binary blocks and lists. They also cover faults, which
 * must raise EFormReadError with a position that also appears in the message, and a limit on
 * nesting depth.
 */
#include "ui/form_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/form_read_error.h"

namespace ui {
namespace {

using Kind = FormValue::Kind;

FormObject Parse(const std::string& text) { return FormParser(text).Parse(); }

// The value of the one property of a one-property object.
FormValue ValueOf(const std::string& value_text) {
  // Wraps a value in a one-object, one-property document. Checking the property count makes a
  // value that the parser split or spilled into more properties fail here rather than be read
  // partly.
  const FormObject object = Parse("object A: TA\n  P = " + value_text + "\nend\n");
  EXPECT_EQ(object.properties.size(), 1u);
  return object.properties.at(0).value;
}

TEST(FormParserTest, ReadsObjectsPropertiesAndWherePiecesStand) {
  const FormObject root = Parse(
      "object Form2: TForm2\n"
      "  Caption = 'Form2'\n"
      "  Font.Height = -11\n"
      "  object Image1: TImage\n"
      "    Stretch = True\n"
      "  end\n"
      "  object spin: TSpinEdit\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(root.name, "Form2");
  EXPECT_EQ(root.class_name, "TForm2");
  EXPECT_EQ(root.position.line, 1);
  EXPECT_EQ(root.end_position.line, 9);
  ASSERT_EQ(root.properties.size(), 2u);
  EXPECT_EQ(root.properties[1].name, "Font.Height");
  EXPECT_EQ(root.properties[1].position.line, 3);
  EXPECT_EQ(root.properties[1].position.column, 3);
  EXPECT_EQ(root.properties[1].value.kind, Kind::kInteger);
  EXPECT_EQ(root.properties[1].value.integer, -11);
  EXPECT_EQ(root.properties[1].value.position.column, 17);
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].name, "Image1");
  EXPECT_EQ(root.children[0].class_name, "TImage");
  EXPECT_EQ(root.children[0].position.line, 4);
  EXPECT_EQ(root.children[0].position.column, 3);
  EXPECT_EQ(root.children[0].properties.at(0).value.kind, Kind::kIdentifier);
  EXPECT_EQ(root.children[0].properties.at(0).value.text, "True");
  EXPECT_EQ(root.children[1].name, "spin");
  EXPECT_TRUE(root.children[1].properties.empty());
}

TEST(FormParserTest, KeywordsIgnoreCaseAndBlanksMayBeTabsOrCarriageReturns) {
  // The leading UTF-8 byte order mark is skipped, "OBJECT" and "End" are matched without regard to
  // case, and "\t" and "\r" count as blanks.
  const FormObject root = Parse("\xEF\xBB\xBFOBJECT a:TA\r\n\tX=1\r\nEnd\r\n");
  EXPECT_EQ(root.name, "a");
  EXPECT_EQ(root.properties.at(0).value.integer, 1);
}

// "''" inside quotes is one quote. "#" codes may be decimal or "$" hex, and sit next to quoted
// parts without any joiner. A code is written out as UTF-8 of its code point, so #228 becomes two
// bytes. A high and low surrogate pair combines into one four-byte character. "+" joins parts,
// even across lines.
TEST(FormParserTest, StringsDecodeQuotesCharacterCodesAndJoins) {
  const struct {
    const char* written;
    const char* text;
  } cases[] = {
      {"'Form2'", "Form2"},
      {"''", ""},
      {"'it''s'", "it's"},
      {"'a'#13#10'b'", "a\r\nb"},
      {"#65#$42'C'", "ABC"},
      {"'Stra\xC3\x9F"
       "e'",
       "Stra\xC3\x9F"
       "e"},                                           // UTF-8 in quotes passes through
      {"#228", "\xC3\xA4"},                            // a code below 256 is a character
      {"#55357#56832", "\xF0\x9F\x98\x80"},            // a surrogate pair makes one
      {"#55357", "\xEF\xBF\xBD"},                      // a lone surrogate: U+FFFD
      {"'one ' +\n    'two' +\n    #33", "one two!"},  // joined across lines
  };
  for (const auto& c : cases) {
    const FormValue value = ValueOf(c.written);
    EXPECT_EQ(value.kind, Kind::kString) << c.written;
    EXPECT_EQ(value.text, c.text) << c.written;
  }
}

TEST(FormParserTest, NumbersSetsBinaryBlocksAndLists) {
  EXPECT_EQ(ValueOf("$FF").integer, 255);
  EXPECT_EQ(ValueOf("-$10").integer, -16);
  EXPECT_EQ(ValueOf("+7").integer, 7);
  EXPECT_EQ(ValueOf("-2147483648").integer, -2147483648LL);
  // The smallest 64-bit integer reads back exactly, so the minus sign is applied without its
  // magnitude overflowing.
  EXPECT_EQ(ValueOf("-9223372036854775808").integer, INT64_MIN);
  EXPECT_EQ(ValueOf("1.5").kind, Kind::kFloat);
  EXPECT_DOUBLE_EQ(ValueOf("-2.5e1").floating, -25.0);

  const FormValue set = ValueOf("[fsBold, fsItalic]");
  EXPECT_EQ(set.kind, Kind::kSet);
  EXPECT_EQ(set.elements, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(ValueOf("[]").elements.empty());

  // Hex digits may run across lines with blanks between them. Each pair makes a byte: "0954" and
  // "506e67" give five bytes.
  const FormValue block = ValueOf("{\n      0954\n      506e67}");
  EXPECT_EQ(block.kind, Kind::kBinary);
  EXPECT_EQ(block.bytes, (std::vector<std::uint8_t>{0x09, 0x54, 0x50, 0x6E, 0x67}));

  const FormValue list = ValueOf("(\n 1\n 'two'\n three)");
  EXPECT_EQ(list.kind, Kind::kList);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[1].text, "two");
  EXPECT_EQ(list.items[2].kind, Kind::kIdentifier);
}

// Each column points at the piece at fault. In the unterminated string it is the opening quote: "
// Caption = " is 12 characters, so the quote is at 13. In "  X = ;" it is the ";" at 7. In "{095}"
// it is the closing brace at 11, where the odd digit is found. A missing "end" is reported just
// past the last line.
TEST(FormParserTest, FaultsFailWithTheirLineAndColumn) {
  const struct {
    const char* name;
    const char* text;
    int line, column;
  } cases[] = {
      {"unterminated string", "object A: TA\n  Caption = 'Form2\nend\n", 2, 13},
      {"missing end", "object A: TA\n  X = 1\n  object B: TB\n  end\n", 5, 1},
      {"missing end of a child", "object A: TA\n  object B: TB\n    X = 1\n", 4, 1},
      {"garbage after the end", "object A: TA\nend\nobject B: TB\nend\n", 3, 1},
      {"garbage instead of a value", "object A: TA\n  X = ;\nend\n", 2, 7},
      {"missing equals sign", "object A: TA\n  X 1\nend\n", 2, 5},
      {"missing class", "object A\n  X = 1\nend\n", 2, 3},
      {"no object at all", "  Caption = 'x'\n", 1, 3},
      {"bad hex digit", "object A: TA\n  P = {09\n  5G}\nend\n", 3, 4},
      {"odd hex digits", "object A: TA\n  P = {095}\nend\n", 2, 11},
      {"number too large", "object A: TA\n  X = 99999999999999999999\nend\n", 2, 7},
      {"letters glued to a number", "object A: TA\n  X = 12px\nend\n", 2, 9},
      {"collection", "object A: TA\n  Items = <>\nend\n", 2, 11},
      {"character code too large", "object A: TA\n  X = #70000\nend\n", 2, 7},
      {"unclosed set", "object A: TA\n  S = [a b]\nend\n", 2, 10},
      {"properties after children", "object A: TA\n  object B: TB\n  end\n  X = 1\nend\n", 4, 3},
      {"inherited object", "inherited A: TA\nend\n", 1, 1},
      {"non-ASCII name", "object A: TA\n  \xC3\xA9t\xC3\xA9 = 1\nend\n", 2, 3},
      {"UTF-8 cut short in a string", "object A: TA\n  C = 'a\xC3('\nend\n", 2, 9},
      {"overlong UTF-8 in a string", "object A: TA\n  C = '\xC0\xAF'\nend\n", 2, 8},
      {"surrogate in UTF-8 in a string", "object A: TA\n  C = '\xED\xA0\x80'\nend\n", 2, 8},
      {"empty text", "", 1, 1},
  };
  for (const auto& c : cases) {
    try {
      Parse(c.text);
      // ADD_FAILURE rather than FAIL, because FAIL would return from the test and skip the
      // remaining cases.
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const EFormReadError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.name << ": " << e.Message();
      EXPECT_EQ(e.Column(), c.column) << c.name << ": " << e.Message();
      // The message must also carry the position in text form, in the pattern "(line N, column ".
      EXPECT_NE(e.Message().find("(line " + std::to_string(c.line) + ", column "),
                std::string::npos)
          << c.name << ": " << e.Message();
    }
  }
}

TEST(FormParserTest, ColumnsCountCharactersNotBytes) {
  try {
    // Each of "ä" and "ö" is two bytes. Counted in bytes, the "?" would be at column 20 rather
    // than 18.
    Parse("object A: TA\n  Caption = '\xC3\xA4\xC3\xB6' ?\nend\n");
    FAIL() << "no failure";
  } catch (const EFormReadError& e) {
    EXPECT_EQ(e.Line(), 2);
    // "  Caption = 'äö' " is 17 characters; the stray "?" is the 18th.
    EXPECT_EQ(e.Column(), 18);
  }
}

TEST(FormParserTest, DeepNestingIsRefusedRatherThanExhaustingTheStack) {
  std::string text;
  // Ten thousand nested objects with no "end", then ten thousand nested list openings. Both must
  // be refused with EFormReadError at some depth, rather than recursing until the stack runs out.
  for (int i = 0; i < 10000; ++i) text += "object A: TA\n";
  EXPECT_THROW(Parse(text), EFormReadError);
  EXPECT_THROW(ValueOf(std::string(10000, '(')), EFormReadError);
}

}  // namespace
}  // namespace ui
