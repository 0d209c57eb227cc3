/*
 * Tests three kinds of text helpers: a window title derived from an executable's path, a full stop
 * appended to messages, and the message and kind name shown for a failure. The path and message
 * rules are tables of input and expected output checked in a loop, with the input printed on
 * failure.
 */
#include "ui/text_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "base/exception.h"

namespace ui {
namespace {

// The title is the last component after '/' or '\\', cut at its first full stop, with letters
// after the first lowered, including Greek, Cyrillic and accented Latin. A leading full stop or a
// trailing slash gives "", and bytes that are not valid UTF-8 pass through unchanged.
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

// A full stop is appended only if the last character's code point is above '.' (U+002E). '!', ')',
// ',', '-', space and newline lie below it and are left alone; digits, ':', '/', letters and emoji
// lie above. An empty text stays empty, and a lead byte left unfinished at the end counts as
// above.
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
    EXPECT_EQ(WithFullStop(c.text), c.shown) << '"' << c.text << '"';
  }
}

// The nested chain is followed to its innermost non-empty message; an empty innermost one falls
// back to the message outside it. Standard exceptions give their own text, and bad_alloc gets a
// fixed one.
TEST(FailureMessageTest, ShowsTheInnermostNonEmptyMessage) {
  const auto inner = std::make_shared<base::EFOpenError>("inner");
  const auto middle = std::make_shared<base::Exception>("middle", inner);
  EXPECT_EQ(FailureMessage(base::Exception("outer", middle)), "inner");
  const auto empty_inner = std::make_shared<base::Exception>("");
  EXPECT_EQ(FailureMessage(base::Exception("outer", empty_inner)), "outer");
  EXPECT_EQ(FailureMessage(base::Exception("alone")), "alone");
  EXPECT_EQ(FailureMessage(std::runtime_error("plain")), "plain");
  EXPECT_EQ(FailureMessage(std::bad_alloc()), "Out of memory");
}

// The codebase's own exceptions are named by their class. bad_alloc maps to "EOutOfMemory", and
// any other standard exception maps to "Exception".
TEST(FailureKindTest, NamesOurKindsAndTheStandardOnes) {
  EXPECT_EQ(FailureKind(base::EFOpenError("x")), "EFOpenError");
  EXPECT_EQ(FailureKind(std::bad_alloc()), "EOutOfMemory");
  EXPECT_EQ(FailureKind(std::runtime_error("x")), "Exception");
}

}  // namespace
}  // namespace ui
