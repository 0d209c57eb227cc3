/*
 * Tests EditCore, the model of a one-line text field. Each state is written as marked text: Make
 * parses that notation into a core, and Marked writes a core back into it, so a case is just a
 * starting state, an operation and the state expected after it. The parameterised suites cover
 * caret moves, word selection and edits. The single tests cover caret snapping inside UTF-8
 * characters, SetText, and the clipboard. The clipboard goes through a fake that is a plain string
 * and counts its writes.
 */
#include "ui/edit_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "marked_text.h"
#include "support/test_name.h"

namespace ui {
namespace {

using Sel = EditCore::Selection;
using testing_support::Marked;

// Edit states are written as their text with "|" at the caret and "^" at the anchor when
// something is selected: "1^23|4" has "23" selected with the caret after it.
EditCore Make(const std::string& marked) {
  std::string text;
  std::size_t caret = 0;
  std::size_t anchor = std::string::npos;
  for (char c : marked) {
    if (c == '|') {
      // Markers are not copied into the text, so each position is a byte offset into the unmarked
      // text. For "1^23|4", the "^" is met when the text is "1" (offset 1) and the "|" when it is
      // "123" (offset 3).
      caret = text.size();
    } else if (c == '^') {
      anchor = text.size();
    } else {
      text.push_back(c);
    }
  }
  EditCore core(text);
  // With the "1^23|4" example this is Select(1, 3) on "1234". The anchor comes first and the caret
  // second, which is how a selection made right to left, such as "1|23^4", keeps its direction.
  core.Select(anchor == std::string::npos ? caret : anchor, caret);
  return core;
}

// One case of the parameterised test. The name is used only for printing; the operation runs on
// the core built from before, and the result must print as after.
struct OperationCase {
  const char* name;
  std::function<void(EditCore&)> operation;
  std::string before;
  std::string after;
};

// GoogleTest calls this to describe a parameter in failure output. The before text goes through
// test_name::Escaped because several cases hold raw UTF-8 bytes.
void PrintTo(const OperationCase& c, std::ostream* os) {
  *os << c.name << " on " << test_name::Escaped(c.before);
}

class EditCoreOperationTest : public testing::TestWithParam<OperationCase> {};

TEST_P(EditCoreOperationTest, GivesTheExpectedState) {
  const OperationCase& c = GetParam();
  EditCore core = Make(c.before);
  c.operation(core);
  EXPECT_EQ(Marked(core), c.after);
}

// Each factory captures the selection mode by value and returns a lambda, so one case table can
// mix moves with and without Shift.
auto Left(Sel s) {
  return [s](EditCore& e) { e.MoveLeft(s); };
}
auto Right(Sel s) {
  return [s](EditCore& e) { e.MoveRight(s); };
}
auto WordLeft(Sel s) {
  return [s](EditCore& e) { e.MoveWordLeft(s); };
}
auto WordRight(Sel s) {
  return [s](EditCore& e) { e.MoveWordRight(s); };
}
auto Home(Sel s) {
  return [s](EditCore& e) { e.MoveHome(s); };
}
auto End(Sel s) {
  return [s](EditCore& e) { e.MoveEnd(s); };
}
// The text is captured by copy, so the lambda does not depend on the argument's lifetime once it
// is stored in the case's std::function.
auto Insert(std::string text) {
  return [text](EditCore& e) { e.Insert(text); };
}
auto WordAt(std::size_t position) {
  return [position](EditCore& e) { e.SelectWordAt(position); };
}
// Operations that take no argument are plain functions, which convert to the case's std::function
// directly.
void Backspace(EditCore& e) { e.Backspace(); }
void Delete(EditCore& e) { e.Delete(); }
void DeleteWordLeft(EditCore& e) { e.DeleteWordLeft(); }
void DeleteWordRight(EditCore& e) { e.DeleteWordRight(); }
void SelectAll(EditCore& e) { e.SelectAll(); }

constexpr Sel kCollapse = Sel::kCollapse;
constexpr Sel kExtend = Sel::kExtend;

// In "Shift+Right shrinks", "|12^3" has its anchor at 2 and caret at 0; extending right moves only
// the caret, to 1. In the UTF-8 cases one step crosses a whole character: two bytes for é, four
// for the emoji.
INSTANTIATE_TEST_SUITE_P(
    Movements, EditCoreOperationTest,
    testing::Values(
        OperationCase{"Left", Left(kCollapse), "12|3", "1|23"},
        OperationCase{"Left at start", Left(kCollapse), "|123", "|123"},
        OperationCase{"Left collapses to start", Left(kCollapse), "1^23|4", "1|234"},
        OperationCase{"Right collapses to end", Right(kCollapse), "1|23^4", "123|4"},
        OperationCase{"Right at end", Right(kCollapse), "123|", "123|"},
        OperationCase{"Shift+Left extends", Left(kExtend), "12|3", "1|2^3"},
        OperationCase{"Shift+Right shrinks", Right(kExtend), "|12^3", "1|2^3"},
        OperationCase{"Shift+Right back to empty", Right(kExtend), "|1^23", "1|23"},
        OperationCase{"Shift+Home", Home(kExtend), "12|3", "|12^3"},
        OperationCase{"Shift+End", End(kExtend), "1|23", "1^23|"},
        OperationCase{"Home drops selection", Home(kCollapse), "1^2|3", "|123"},
        OperationCase{"End drops selection", End(kCollapse), "1|2^3", "123|"},
        OperationCase{"Left over two bytes", Left(kCollapse), "a\xC3\xA9|", "a|\xC3\xA9"},
        OperationCase{"Right over four bytes", Right(kCollapse), "|\xF0\x9F\x98\x80x",
                      "\xF0\x9F\x98\x80|x"},
        OperationCase{"Ctrl+Left", WordLeft(kCollapse), "12 34 5|6", "12 34 |56"},
        OperationCase{"Ctrl+Left over blanks", WordLeft(kCollapse), "12 34  |56", "12 |34  56"},
        OperationCase{"Ctrl+Right", WordRight(kCollapse), "1|2 34", "12 |34"},
        OperationCase{"Ctrl+Right to end", WordRight(kCollapse), "12 3|4", "12 34|"},
        OperationCase{"Ctrl+Shift+Left", WordLeft(kExtend), "12 34|", "12 |34^"},
        OperationCase{"Select all", SelectAll, "1|23", "^123|"}));

// In these cases, characters such as "-" and "." join the digits around them into one word:
// position 4 of "-12 345.6 7" selects "345.6", and position 0 selects "-12". A position in a run
// of blanks selects the whole run. The end of the text selects the last word, and empty text
// selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, EditCoreOperationTest,
    testing::Values(OperationCase{"word in the middle", WordAt(4), "|-12 345.6 7", "-12 ^345.6| 7"},
                    OperationCase{"first word", WordAt(0), "|-12 345", "^-12| 345"},
                    OperationCase{"blank run", WordAt(4), "|12   3", "12^   |3"},
                    OperationCase{"at the end", WordAt(6), "|12 345", "12 ^345|"},
                    OperationCase{"empty text", WordAt(0), "|", "|"}));

// Insert and paste keep text on one line: "4\r\n5\n" inserts as "45". Backspace and Delete remove
// a whole UTF-8 character, or the selection if there is one. At the start or end of the text they
// do nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, EditCoreOperationTest,
    testing::Values(OperationCase{"Insert", Insert("5"), "1|2", "15|2"},
                    OperationCase{"Insert replaces selection", Insert("9"), "1^23|4", "19|4"},
                    OperationCase{"Insert drops line breaks", Insert("4\r\n5\n"), "|", "45|"},
                    OperationCase{"Backspace", Backspace, "12|3", "1|3"},
                    OperationCase{"Backspace at start", Backspace, "|123", "|123"},
                    OperationCase{"Backspace a selection", Backspace, "1^23|4", "1|4"},
                    OperationCase{"Backspace two bytes", Backspace, "1\xC3\xA9|", "1|"},
                    OperationCase{"Delete", Delete, "1|23", "1|3"},
                    OperationCase{"Delete at end", Delete, "123|", "123|"},
                    OperationCase{"Delete a selection", Delete, "1|23^4", "1|4"},
                    OperationCase{"Delete two bytes", Delete, "|\xC3\xA9x", "|x"},
                    OperationCase{"Ctrl+Backspace", DeleteWordLeft, "12 345|", "12 |"},
                    OperationCase{"Ctrl+Delete", DeleteWordRight, "1|2 34", "1|34"}));

TEST(EditCoreTest, CaretPositionsSnapToCharacterStarts) {
  // The text is 5 bytes: "a" at 0, the euro sign at 1 to 3, and "b" at 4.
  EditCore core(
      "a\xE2\x82\xAC"
      "b");  // a, the euro sign (three bytes), b
  // Offset 2 falls inside the euro sign, so the caret moves back to that character's start, 1. An
  // offset past the end is clamped to the length, 5.
  core.SetCaret(2, Sel::kCollapse);
  EXPECT_EQ(core.Caret(), 1u);
  core.SetCaret(99, Sel::kCollapse);
  EXPECT_EQ(core.Caret(), 5u);
}

TEST(EditCoreTest, SetTextPutsTheCaretAtTheEndAndDropsLineBreaks) {
  // The selection is whole, which checks that SetText drops it rather than keeping the old ends.
  EditCore core = Make("^12|");
  core.SetText("3\n4");
  EXPECT_EQ(Marked(core), "34|");
}

// A clipboard that is a plain string, with a count of writes.
struct FakeClipboard {
  // The starting text differs from anything a test copies, so a write that should not happen would
  // show even if the write count were not checked.
  std::string text = "unchanged";
  int writes = 0;
  // Returns a read callback and a write callback that capture this, so the FakeClipboard must
  // outlive every use of the value returned.
  EditCore::Clipboard Access() {
    return {[this] { return text; },
            [this](const std::string& t) {
              text = t;
              ++writes;
            }};
  }
};

TEST(EditCoreTest, CopyPutsTheSelectionOnTheClipboardAndKeepsTheText) {
  FakeClipboard clipboard;
  EditCore core = Make("1^23|4");
  core.Copy(clipboard.Access());
  EXPECT_EQ(clipboard.text, "23");
  EXPECT_EQ(Marked(core), "1^23|4");
}

TEST(EditCoreTest, CutMovesTheSelectionToTheClipboard) {
  FakeClipboard clipboard;
  EditCore core = Make("1|23^4");
  EXPECT_TRUE(core.Cut(clipboard.Access()));
  EXPECT_EQ(clipboard.text, "23");
  EXPECT_EQ(Marked(core), "1|4");
}

TEST(EditCoreTest, CutAndCopyWithoutSelectionLeaveTheClipboardAlone) {
  FakeClipboard clipboard;
  EditCore core = Make("12|34");
  EXPECT_FALSE(core.Cut(clipboard.Access()));
  core.Copy(clipboard.Access());
  EXPECT_EQ(clipboard.writes, 0);
  EXPECT_EQ(clipboard.text, "unchanged");
  EXPECT_EQ(Marked(core), "12|34");
}

// Only line breaks are removed from pasted text: the blank inside "a b" stays. The pasted text
// replaces the selected "23".
TEST(EditCoreTest, PasteReplacesTheSelectionUnfilteredButOnOneLine) {
  FakeClipboard clipboard;
  clipboard.text = "a b\r\nc";
  EditCore core = Make("1^23|4");
  EXPECT_TRUE(core.Paste(clipboard.Access()));
  EXPECT_EQ(Marked(core), "1a bc|4");
}

// After its line breaks are removed the clipboard text is empty. Paste then reports no change and
// leaves the selection as it was.
TEST(EditCoreTest, PasteOfNothingChangesNothing) {
  FakeClipboard clipboard;
  clipboard.text = "\r\n";
  EditCore core = Make("1^23|4");
  EXPECT_FALSE(core.Paste(clipboard.Access()));
  EXPECT_EQ(Marked(core), "1^23|4");
}

}  // namespace
}  // namespace ui
