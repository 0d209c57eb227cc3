/*
 * Holds the text, caret and selection of a single-line edit box and applies cursor movement,
 * editing and clipboard actions to them. Positions are byte offsets into the UTF-8 text; every
 * position a caller supplies passes through Snap, which clamps it to the text and pulls it back to
 * the start of a code point. Movements go through SetCaret. Edits finish through DeleteRange or
 * Insert, which set the caret and anchor together. Words are delimited by spaces and tabs only,
 * and the clipboard is reached only through the functions the caller passes in.
 */
#include "ui/edit_core.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"

namespace ui {
namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Words are separated by blanks only: in a number field "-12.5" is one word to select.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes every CR and LF byte. SetText, Insert and Paste all filter through it, so text_ never
// holds a line break.
std::string WithoutLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (!IsLineBreak(c)) result.push_back(c);
  }
  return result;
}

}  // namespace

EditCore::EditCore(std::string text) { SetText(text); }

void EditCore::SetText(std::string_view text) {
  text_ = WithoutLineBreaks(text);
  // "ab\ncd" becomes "abcd" with caret and anchor both at 4, so nothing is selected.
  caret_ = anchor_ = text_.size();
}

std::string EditCore::SelectedText() const {
  return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// The text's size is itself a boundary and is never stepped back. For "é" (bytes C3 A9), position
// 1 lands on a continuation byte and snaps back to 0.
std::size_t EditCore::Snap(std::size_t position) const {
  position = std::min(position, text_.size());
  while (position > 0 && position < text_.size() && base::IsUtf8ContinuationByte(text_[position])) {
    --position;
  }
  return position;
}

std::size_t EditCore::PreviousBoundary(std::size_t position) const {
  position = Snap(position);
  if (position == 0) return 0;
  // Snapping the byte just before moves from the last byte of the previous character back to its
  // lead byte. In "aé" (61 C3 A9), position 3 checks 2 and returns 1.
  return Snap(position - 1);
}

std::size_t EditCore::NextBoundary(std::size_t position) const {
  position = Snap(position);
  if (position >= text_.size()) return text_.size();
  // Steps over the lead byte, then over any continuation bytes. In "aé", position 1 moves to 3.
  ++position;
  while (position < text_.size() && base::IsUtf8ContinuationByte(text_[position])) ++position;
  return position;
}

void EditCore::SetCaret(std::size_t position, Selection selection) {
  caret_ = Snap(position);
  // With kExtend the anchor stays, so the selection runs from the old anchor to the new caret.
  if (selection == Selection::kCollapse) anchor_ = caret_;
}

void EditCore::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = Snap(anchor);
  caret_ = Snap(caret);
}

void EditCore::SelectAll() { Select(0, text_.size()); }

void EditCore::SelectWordAt(std::size_t position) {
  position = Snap(position);
  if (text_.empty()) {
    Select(0, 0);
    return;
  }
  // A position at the end of the text has no character to inspect, so the character before it
  // decides. In "ab", position 2 selects "ab".
  if (position == text_.size()) position = PreviousBoundary(position);
  // Snap leaves position on a lead byte or an ASCII byte. Because IsBlank matches only ASCII,
  // multibyte characters always count as word characters.
  const bool blank = IsBlank(text_[position]);
  std::size_t start = position;
  while (start > 0 && IsBlank(text_[start - 1]) == blank) --start;
  std::size_t end = position;
  while (end < text_.size() && IsBlank(text_[end]) == blank) ++end;
  // Both ends stop where the blank/non-blank class changes. In "ab  cd", position 3 selects the
  // two blanks, 2 to 4.
  Select(start, end);
}

void EditCore::MoveLeft(Selection selection) {
  // Collapsing an existing selection only drops it at its left end, without also stepping one
  // character.
  if (selection == Selection::kCollapse && HasSelection()) {
    SetCaret(SelectionStart(), selection);
  } else {
    SetCaret(PreviousBoundary(caret_), selection);
  }
}

void EditCore::MoveRight(Selection selection) {
  if (selection == Selection::kCollapse && HasSelection()) {
    SetCaret(SelectionEnd(), selection);
  } else {
    SetCaret(NextBoundary(caret_), selection);
  }
}

// First skips the blanks to the left, then the word before them. In "ab cd", caret 5 goes to 3 and
// caret 3 goes to 0. The loops stop only after an ASCII blank or at 0, so the result is a code
// point boundary.
std::size_t EditCore::WordStartBefore(std::size_t position) const {
  while (position > 0 && IsBlank(text_[position - 1])) --position;
  while (position > 0 && !IsBlank(text_[position - 1])) --position;
  return position;
}

// Skips the rest of the current word, then the blanks after it. In "ab cd", 0 goes to 3.
std::size_t EditCore::WordStartAfter(std::size_t position) const {
  while (position < text_.size() && !IsBlank(text_[position])) ++position;
  while (position < text_.size() && IsBlank(text_[position])) ++position;
  return position;
}

void EditCore::MoveWordLeft(Selection selection) { SetCaret(WordStartBefore(caret_), selection); }

void EditCore::MoveWordRight(Selection selection) { SetCaret(WordStartAfter(caret_), selection); }

void EditCore::MoveHome(Selection selection) { SetCaret(0, selection); }

void EditCore::MoveEnd(Selection selection) { SetCaret(text_.size(), selection); }

bool EditCore::DeleteRange(std::size_t from, std::size_t to) {
  // An empty range leaves the caret and selection untouched and reports no change. Backspace at 0
  // and Delete at the end take this path.
  if (from >= to) return false;
  text_.erase(from, to - from);
  caret_ = anchor_ = from;
  return true;
}

bool EditCore::Insert(std::string_view text) {
  const std::string clean = WithoutLineBreaks(text);
  // The start and whether a selection existed are read before DeleteRange, because DeleteRange
  // collapses the selection. Without a selection the range is empty and nothing is erased.
  const std::size_t start = SelectionStart();
  const bool had_selection = HasSelection();
  DeleteRange(start, SelectionEnd());
  text_.insert(start, clean);
  caret_ = anchor_ = start + clean.size();
  // Replacing a selection with empty text still counts as a change.
  return had_selection || !clean.empty();
}

bool EditCore::Backspace() {
  // A selection is removed whole, so the character next to the caret survives.
  if (HasSelection()) return DeleteRange(SelectionStart(), SelectionEnd());
  return DeleteRange(PreviousBoundary(caret_), caret_);
}

bool EditCore::Delete() {
  if (HasSelection()) return DeleteRange(SelectionStart(), SelectionEnd());
  return DeleteRange(caret_, NextBoundary(caret_));
}

bool EditCore::DeleteWordLeft() {
  if (HasSelection()) return DeleteRange(SelectionStart(), SelectionEnd());
  return DeleteRange(WordStartBefore(caret_), caret_);
}

bool EditCore::DeleteWordRight() {
  if (HasSelection()) return DeleteRange(SelectionStart(), SelectionEnd());
  return DeleteRange(caret_, WordStartAfter(caret_));
}

bool EditCore::Cut(const Clipboard& clipboard) {
  // The text is copied to the clipboard before DeleteRange erases it.
  if (!HasSelection()) return false;
  clipboard.set_text(SelectedText());
  return DeleteRange(SelectionStart(), SelectionEnd());
}

void EditCore::Copy(const Clipboard& clipboard) const {
  if (HasSelection()) clipboard.set_text(SelectedText());
}

bool EditCore::Paste(const Clipboard& clipboard) {
  const std::string text = clipboard.get_text();
  // Clipboard text that is empty, or holds only line breaks, returns false before Insert runs. The
  // selection therefore survives instead of being replaced by nothing.
  if (WithoutLineBreaks(text).empty()) return false;
  return Insert(text);
}

}  // namespace ui
