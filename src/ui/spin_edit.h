#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/arrow_button.h"
#include "ui/control.h"
#include "ui/edit_core.h"

namespace ui {

// A number field: a single-line edit box with two arrow buttons, up above down, inside
// its right end. The arrow buttons are parts of the field (TArrowButton), which the window
// routes the mouse to as to any control; they take no focus. The text is its whole state; `Value`
// reads it by the number reading rule each time. Typed characters are filtered one by one (digits,
// signs, the decimal separator and control characters pass; anything else is dropped with the alert
// sound); pasted text is not. Up and Down and the arrow buttons step the value in
// wrapping 32-bit arithmetic, bounded only when `MinValue` differs from `MaxValue`.
class TSpinEdit : public TControl {
 public:
  // Delay before a held arrow button starts repeating, and the time between repeats.
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;

  TSpinEdit();
  ~TSpinEdit() override;
  TSpinEdit(const TSpinEdit&) = delete;
  TSpinEdit& operator=(const TSpinEdit&) = delete;

  // The text read by the number reading rule; `MinValue` when it can't be read. Never
  // fails and never clamps.
  std::int32_t Value() const;
  // Replaces the text with `value` in plain decimal.
  void SetValue(std::int32_t value);
  std::int32_t MinValue() const { return min_value_; }
  void SetMinValue(std::int32_t value) { min_value_ = value; }
  std::int32_t MaxValue() const { return max_value_; }
  void SetMaxValue(std::int32_t value) { max_value_ = value; }
  std::int32_t Increment() const { return increment_; }
  void SetIncrement(std::int32_t increment) { increment_ = increment; }
  // Whether the text can be edited by the user; stepping works either way.
  bool EditorEnabled() const { return editor_enabled_; }
  void SetEditorEnabled(bool enabled) { editor_enabled_ = enabled; }

  const std::string& Text() const { return core_.Text(); }
  void SetText(const std::string& text);
  // The editing state (caret and selection), for the owner's inspection.
  const EditCore& Editor() const { return core_; }

  // Edits as the user would, for assistive technology: selects the bytes [start, end)
  // (snapped to characters) and types `utf8` over them through the typing filter, or
  // deletes them when `utf8` is empty, as Backspace does. Returns whether all of it was
  // taken: false when a character was refused or the editor is disabled, each with the
  // alert sound, as typing gives.
  bool TypeOver(std::size_t start, std::size_t end, const std::string& utf8);
  // Selects from `anchor` to `caret` (bytes, snapped to characters); the same offset twice
  // places the caret.
  void Select(std::size_t anchor, std::size_t caret);

  // Where the typing filter learns the decimal separator; by default the user's regional
  // settings (base::UserDecimalSeparator), asked at each typed text.
  void SetDecimalSeparatorSource(std::function<std::string()> source);

  enum class Arrow : std::uint8_t { kNone, kUp, kDown };
  // The arrow button held down with the left mouse button, and whether it shows pressed
  // (the pointer is over it).
  Arrow HeldArrow() const;
  bool ArrowShownPressed() const;
  // The arrow buttons' rectangles, relative to the control.
  graphics::Rect UpButtonRect() const;
  graphics::Rect DownButtonRect() const;
  // Where the text is shown, relative to the control.
  graphics::Rect TextRect() const;
  // How far the text is scrolled to the left to keep the caret in view, in pixels.
  int ScrollOffset() const { return scroll_x_; }

  // The height that fits `font`: its line height with the border and some air above and
  // below, 22 pixels for an 11-pixel Tahoma.
  static int HeightForFont(const graphics::Font& font);

  bool CanFocus() const override { return true; }
  void Paint(graphics::Canvas& canvas) override;
  void MouseDown(const MouseEvent& event) override;
  void MouseUp(const MouseEvent& event) override;
  void MouseMove(const MouseEvent& event) override;
  void MouseEnter() override { Invalidate(); }
  void MouseLeave() override { Invalidate(); }
  void CaptureLost() override;
  // A press on an arrow button, or a selection drag, ends when the field loses the focus.
  bool HoldsMouseOnlyWhileFocused() const override { return true; }
  // The text beam over the text, as over any edit box; the arrow over the arrow buttons.
  platform::Cursor CursorAt(int x, int y) const override;
  bool KeyDown(const KeyEvent& event) override;
  void TextInput(const std::string& utf8) override;
  void FocusEnter(FocusReason reason) override;
  void FocusExit() override;
  void FontChanged() override;
  std::unique_ptr<AccessibleControl> CreateAccessible(AccessibleForm& form) override;

 protected:
  void BoundsChanged() override;

 private:
  enum class StepDirection : std::uint8_t { kUp, kDown };

  void Step(StepDirection direction);
  // Types `utf8` character by character through the filter; returns whether every
  // character was taken.
  bool Type(const std::string& utf8);
  // The left button went down on an arrow button.
  void ArrowDown(const MouseEvent& event);
  // The caret position nearest to the control-relative `x`.
  std::size_t PositionAt(int x) const;
  int TextWidthTo(std::size_t position) const;
  // Scrolls the text so that the caret is visible, then repaints.
  void Changed();
  void Beep();
  EditCore::Clipboard ClipboardAccess();
  // Editing that changes the text is refused with the alert sound when the editor is
  // disabled.
  bool MayEdit();

  EditCore core_;
  std::int32_t min_value_ = 0;
  std::int32_t max_value_ = 0;
  std::int32_t increment_ = 1;
  bool editor_enabled_ = true;
  std::function<std::string()> decimal_separator_source_;

  int scroll_x_ = 0;
  // A left-button drag selecting text is in progress.
  bool selecting_ = false;
  // The arrow buttons, parts of the field: each press steps once, and a held one repeats.
  TArrowButton* up_ = nullptr;
  TArrowButton* down_ = nullptr;
};

}  // namespace ui
