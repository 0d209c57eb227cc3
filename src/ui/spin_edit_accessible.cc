/*
 * Presents a TSpinEdit to assistive technology: its value, range, step, caret and selection, all
 * counted in characters rather than bytes. Edits go through the field's own TypeOver and Select,
 * so they pass the typing filter and the editor-enabled check just as user input does. Each setter
 * first requires WindowTakesInput and offsets within the text, then runs the edit inside ForTool
 * and calls Announce.
 */
#include "ui/spin_edit_accessible.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/text_offsets.h"

namespace ui {

namespace state = platform::accessible_state;

std::optional<platform::AccessibleValue> SpinEditAccessible::Value() const {
  platform::AccessibleValue value;
  value.current = field_.Value();
  // Follows the field's stepping rule that equal bounds mean no bounds, so in that case the whole
  // int32 range is reported.
  if (field_.MinValue() != field_.MaxValue()) {
    value.minimum = field_.MinValue();
    value.maximum = field_.MaxValue();
  } else {
    value.minimum = std::numeric_limits<std::int32_t>::min();
    value.maximum = std::numeric_limits<std::int32_t>::max();
  }
  value.step = field_.Increment();
  return value;
}

bool SpinEditAccessible::SetValue(double value) {
  // Rejects NaN, infinities, fractions such as 2.5, and anything outside int32 before the cast.
  if (!WindowTakesInput() || !std::isfinite(value) || value != std::trunc(value) ||
      value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  return ForTool([&] {
    const std::string digits = std::to_string(static_cast<std::int32_t>(value));
    const bool typed = field_.TypeOver(0, field_.Text().size(), digits);
    Announce();
    // Success needs the text to read back exactly as the digits. With the editor disabled,
    // TypeOver returns false.
    return typed && field_.Text() == digits;
  });
}

int SpinEditAccessible::CaretOffset() const {
  return CharacterOffset(field_.Text(), field_.Editor().Caret());
}

bool SpinEditAccessible::InText(int offset) const {
  // An offset equal to the character count is the position after the last character.
  return offset >= 0 && offset <= CharacterCount(field_.Text());
}

bool SpinEditAccessible::SetCaretOffset(int offset) {
  if (!WindowTakesInput() || !InText(offset)) return false;
  return ForTool([&] {
    const std::size_t byte = ByteOffset(field_.Text(), offset);
    field_.Select(byte, byte);
    Announce();
    return true;
  });
}

void SpinEditAccessible::Selection(int& start, int& end) const {
  const EditCore& editor = field_.Editor();
  start = CharacterOffset(field_.Text(), editor.SelectionStart());
  end = CharacterOffset(field_.Text(), editor.SelectionEnd());
}

bool SpinEditAccessible::SetSelection(int start, int end) {
  if (!WindowTakesInput() || !InText(start) || !InText(end)) return false;
  return ForTool([&] {
    field_.Select(ByteOffset(field_.Text(), start), ByteOffset(field_.Text(), end));
    Announce();
    return true;
  });
}

bool SpinEditAccessible::ReplaceText(int start, int end, const std::string& text) {
  // Here start must not exceed end. SetSelection allows a reversed pair, which becomes an anchor
  // after the caret.
  if (!WindowTakesInput() || !InText(start) || !InText(end) || start > end) return false;
  return ForTool([&] {
    const bool typed =
        field_.TypeOver(ByteOffset(field_.Text(), start), ByteOffset(field_.Text(), end), text);
    Announce();
    return typed;
  });
}

std::uint32_t SpinEditAccessible::OwnStates() const {
  std::uint32_t states = state::kSingleLine;
  if (field_.EditorEnabled()) states |= state::kEditable;
  return states;
}

}  // namespace ui
