#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// The text-editing state of a single-line edit box: its UTF-8 text, the caret and the
// selection anchor, and the operations a user performs on them. It knows nothing of
// drawing, fonts or keys; the control that owns it maps input onto these calls.
// Positions are byte offsets into the text and always lie on code point boundaries.
class EditCore {
 public:
  // Whether a caret movement keeps the anchor where it is (extending the selection, as
  // with Shift held) or brings it along (dropping the selection).
  enum class Selection { kCollapse, kExtend };

  // Where the clipboard lives; cut, copy and paste go through it.
  struct Clipboard {
    std::function<std::string()> get_text;
    std::function<void(const std::string&)> set_text;
  };

  EditCore() = default;
  explicit EditCore(std::string text);

  const std::string& Text() const { return text_; }
  // Replaces the whole text; the caret goes to its end with nothing selected. Line breaks
  // are dropped, as a single line can't hold them.
  void SetText(std::string_view text);

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::string SelectedText() const;

  // Places the caret at `position` (snapped back to a code point boundary and clamped to
  // the text).
  void SetCaret(std::size_t position, Selection selection);
  // Selects from `anchor` to `caret`, the caret being the end that moves.
  void Select(std::size_t anchor, std::size_t caret);
  void SelectAll();
  // Selects the word or the run of blanks at `position`, as a double click does. At the
  // end of the text the word before it counts.
  void SelectWordAt(std::size_t position);

  // Keyboard movements. Without `kExtend`, Left and Right first collapse a selection to
  // its start or end.
  void MoveLeft(Selection selection);
  void MoveRight(Selection selection);
  void MoveWordLeft(Selection selection);
  void MoveWordRight(Selection selection);
  void MoveHome(Selection selection);
  void MoveEnd(Selection selection);

  // Replaces the selection (or inserts at the caret) with `text` without its line breaks
  // and puts the caret after it. Returns whether the text changed.
  bool Insert(std::string_view text);
  // Delete the selection, or else one character (or word) before or after the caret.
  // Each returns whether the text changed.
  bool Backspace();
  bool Delete();
  bool DeleteWordLeft();
  bool DeleteWordRight();

  // Clipboard operations; with nothing selected, cut and copy leave the clipboard alone.
  bool Cut(const Clipboard& clipboard);
  void Copy(const Clipboard& clipboard) const;
  bool Paste(const Clipboard& clipboard);

  // Code point boundaries around `position`.
  std::size_t PreviousBoundary(std::size_t position) const;
  std::size_t NextBoundary(std::size_t position) const;

 private:
  std::size_t Snap(std::size_t position) const;
  std::size_t WordStartBefore(std::size_t position) const;
  std::size_t WordStartAfter(std::size_t position) const;
  bool DeleteRange(std::size_t from, std::size_t to);

  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

}  // namespace ui
