/*
 * Tests the UTF-8 and UTF-16 conversions. DecodeUtf8 reads one code point at a position and
 * advances it, and TryDecodeUtf8 does the same but returns nullopt for an ill-formed byte.
 * AppendUtf8, AppendUtf16 and the two whole-string converters write code points back out. Each
 * ill-formed input byte and each code point the target form cannot hold becomes U+FFFD, so the
 * number of replacements shows how many bytes were rejected.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace base {
namespace {

constexpr char32_t R = kReplacementCharacter;

std::vector<char32_t> DecodeAll(std::string_view text) {
  std::vector<char32_t> out;
  // The loop ends only because DecodeUtf8 advances pos by at least one byte on every call, even
  // for a bad byte.
  for (std::size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8(text, pos));
  return out;
}

TEST(Utf8Test, DecodesWellFormedAndReplacesIllFormedBytesOneByOne) {
  const struct {
    std::string text;
    std::vector<char32_t> expected;
  } cases[] = {
      {"A1", {'A', '1'}},
      {"\xC3\xA4", {0xE4}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x97", {0x1F697}},
      {"\xEF\xBF\xBD", {R}},               // a replacement character written in the text
      {"\xC0\xAF", {R, R}},                // overlong
      {"\xED\xA0\x80", {R, R, R}},         // surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
      {"\xE2\x82", {R, R}},                // cut short
      {"\x80x", {R, 'x'}},                 // stray continuation
      {"\xC3(", {R, '('}},
      {"\xFF", {R}},
  };
  // A rejected sequence gives one replacement per byte, not one for the whole sequence: the
  // surrogate ED A0 80 gives three, and the cut-short E2 82 gives two.
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.text), c.expected) << c.text;
}

TEST(Utf8Test, TryDecodeTellsABadByteFromAReplacementCharacterInTheText) {
  std::size_t pos = 0;
  const std::string text = "\xEF\xBF\xBD\xC3";
  EXPECT_EQ(TryDecodeUtf8(text, pos), std::optional<char32_t>(R));
  EXPECT_EQ(pos, 3u);
  // At position 3 only the lone lead byte C3 remains, with nothing after it to continue it.
  EXPECT_EQ(TryDecodeUtf8(text, pos), std::nullopt);
  EXPECT_EQ(pos, 4u) << "a bad byte is consumed alone";
}

TEST(Utf8Test, EncodesEveryLengthAndReplacesWhatUtf8CantHold) {
  const struct {
    char32_t code;
    std::string encoded;
  } cases[] = {
      {U'A', "A"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendUtf8(c.code, out);
    EXPECT_EQ(out, "x" + c.encoded) << std::hex << static_cast<unsigned>(c.code);
    // Replaced cases are skipped in the round trip, because decoding gives U+FFFD rather than the
    // original code.
    if (c.encoded != "\xEF\xBF\xBD") {
      std::size_t pos = 1;
      EXPECT_EQ(DecodeUtf8(out, pos), c.code) << "round trip";
    }
  }
}

TEST(Utf16Test, ConvertsBothWaysWithSurrogatePairsAndReplacesWhatIsUnpaired) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } round_trips[] = {
      {"", u""},
      {"Form2", u"Form2"},
      {"C:\\D\xC3\xA9mo\\yellowcar.png", u"C:\\D\u00E9mo\\yellowcar.png"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x9A\x97", u"\xD83D\xDE97"},  // U+1F697, beyond the first plane
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
  };
  for (const auto& c : round_trips) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
  // Unpaired surrogates: alone, reversed, at the end.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD83D"
                        u"b"),
            "a\xEF\xBF\xBD"
            "b");
  // A low surrogate followed by a high one at the end forms no pair, so each becomes its own
  // replacement.
  EXPECT_EQ(Utf16ToUtf8(u"\xDE97\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // Ill-formed UTF-8: each bad byte stands for one replacement character.
  EXPECT_EQ(Utf8ToUtf16("a\xC3(\xFF"), u"a\uFFFD(\uFFFD");
}

TEST(Utf16Test, AppendsOneCharacterAsItsUnitsAndReplacesWhatUtf16CannotHold) {
  const struct {
    char32_t c;
    std::u16string units;
  } cases[] = {
      {U'A', u"A"},
      {0xFFFF, u"\xFFFF"},
      {0x10000, u"\xD800\xDC00"},
      {0x10FFFF, u"\xDBFF\xDFFF"},
      {0xD800, u"\uFFFD"},
      {0xDFFF, u"\uFFFD"},
      {0x110000, u"\uFFFD"},
  };
  // The cases are the boundaries: U+FFFF is the last value held in one unit, U+10000 is the first
  // that needs a pair, and U+10FFFF is the last pair, DBFF DFFF.
  for (const auto& c : cases) {
    std::u16string out = u"x";
    AppendUtf16(c.c, out);
    EXPECT_EQ(out, u"x" + c.units) << static_cast<std::uint32_t>(c.c);
  }
}

}  // namespace
}  // namespace base
