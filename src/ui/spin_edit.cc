#include "ui/spin_edit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/regional_settings.h"
#include "base/utf8.h"
#include "ui/number_rule.h"
#include "ui/spin_edit_accessible.h"
#include "ui/theme.h"

namespace ui {

using graphics::Rect;
using platform::Key;
using platform::MouseButton;
using Sel = EditCore::Selection;

namespace {

constexpr int kBorder = 1;
// Room between the border and the first character, so the caret at the start isn't
// lost in the border.
constexpr int kTextPaddingLeft = 2;
constexpr int kTextPaddingRight = 1;

bool IsAcceptedCharacter(char32_t c, const std::string& separator_utf8, std::string_view utf8) {
  if (c >= U'0' && c <= U'9') return true;
  if (c == U'+' || c == U'-') return true;
  if (c < 32 && c != 13) return true;
  return !separator_utf8.empty() && utf8 == separator_utf8;
}

}  // namespace

TSpinEdit::TSpinEdit() : core_("0"), decimal_separator_source_(base::UserDecimalSeparator) {
  const auto arrow_down = [this](const MouseEvent& event) { ArrowDown(event); };
  up_ = static_cast<TArrowButton*>(AddChild(std::make_unique<TArrowButton>(
      graphics::Canvas::Direction::kUp, [this] { Step(StepDirection::kUp); }, arrow_down)));
  down_ = static_cast<TArrowButton*>(AddChild(std::make_unique<TArrowButton>(
      graphics::Canvas::Direction::kDown, [this] { Step(StepDirection::kDown); }, arrow_down)));
  up_->SetAutoRepeat(kRepeatDelayMs, kRepeatIntervalMs);
  down_->SetAutoRepeat(kRepeatDelayMs, kRepeatIntervalMs);
}

// The arrow buttons stop their repeat timers as they go.
TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::BoundsChanged() {
  up_->SetBounds(UpButtonRect().Offset(Left(), Top()));
  down_->SetBounds(DownButtonRect().Offset(Left(), Top()));
}

std::int32_t TSpinEdit::Value() const { return ReadInteger(core_.Text()).value_or(min_value_); }

void TSpinEdit::SetValue(std::int32_t value) { SetText(std::to_string(value)); }

void TSpinEdit::SetText(const std::string& text) {
  core_.SetText(text);
  Changed();
}

void TSpinEdit::SetDecimalSeparatorSource(std::function<std::string()> source) {
  decimal_separator_source_ = std::move(source);
}

int TSpinEdit::HeightForFont(const graphics::Font& font) {
  // Seven pixels of air for a 13-pixel line, growing with the line, rounded.
  const int line = font.LineHeight();
  return line + 2 * kBorder + (7 * line + 6) / 13;
}

Rect TSpinEdit::UpButtonRect() const {
  const int inner_height = std::max(0, Height() - 2 * kBorder);
  const int width = std::max(11, (inner_height * 4 + 2) / 5);
  const int right = Width() - kBorder;
  return {right - width, kBorder, right, kBorder + inner_height / 2};
}

Rect TSpinEdit::DownButtonRect() const {
  const Rect up = UpButtonRect();
  return {up.left, up.bottom, up.right, Height() - kBorder};
}

platform::Cursor TSpinEdit::CursorAt(int x, int /*y*/) const {
  return x < UpButtonRect().left ? platform::Cursor::kIBeam : platform::Cursor::kArrow;
}

Rect TSpinEdit::TextRect() const {
  return {kBorder + kTextPaddingLeft, kBorder, UpButtonRect().left - kTextPaddingRight,
          Height() - kBorder};
}

TSpinEdit::Arrow TSpinEdit::HeldArrow() const {
  if (up_->Held()) return Arrow::kUp;
  if (down_->Held()) return Arrow::kDown;
  return Arrow::kNone;
}

bool TSpinEdit::ArrowShownPressed() const { return up_->ShownPressed() || down_->ShownPressed(); }

int TSpinEdit::TextWidthTo(std::size_t position) const {
  if (Host() == nullptr) return 0;
  return Host()->Font().TextWidth(std::string_view(core_.Text()).substr(0, position));
}

std::size_t TSpinEdit::PositionAt(int x) const {
  const int target = x - TextRect().left + scroll_x_;
  std::size_t best = 0;
  int best_distance = std::abs(target);
  const std::size_t size = core_.Text().size();
  for (std::size_t p = core_.NextBoundary(0); p <= size && p > 0;) {
    const int distance = std::abs(TextWidthTo(p) - target);
    if (distance < best_distance) {
      best = p;
      best_distance = distance;
    }
    if (p == size) break;
    p = core_.NextBoundary(p);
  }
  return best;
}

void TSpinEdit::Changed() {
  const Rect area = TextRect();
  if (Host() != nullptr && !area.IsEmpty()) {
    // The caret is one pixel wide, so a caret after the last character needs that pixel.
    const int visible = area.Width() - 1;
    const int caret_x = TextWidthTo(core_.Caret());
    if (caret_x - scroll_x_ < 0) scroll_x_ = caret_x;
    if (caret_x - scroll_x_ > visible) scroll_x_ = caret_x - visible;
    // Never leave blank room on the right while text is hidden on the left.
    const int max_scroll = std::max(0, TextWidthTo(core_.Text().size()) - visible);
    scroll_x_ = std::clamp(scroll_x_, 0, max_scroll);
  } else {
    scroll_x_ = 0;
  }
  Invalidate();
}

void TSpinEdit::Beep() {
  if (Host() != nullptr) Host()->Beep();
}

EditCore::Clipboard TSpinEdit::ClipboardAccess() {
  ControlHost* host = Host();
  return {[host] { return host != nullptr ? host->ClipboardText() : std::string(); },
          [host](const std::string& text) {
            if (host != nullptr) host->SetClipboardText(text);
          }};
}

bool TSpinEdit::MayEdit() {
  if (!editor_enabled_) Beep();
  return editor_enabled_;
}

void TSpinEdit::Step(StepDirection direction) {
  // Unsigned arithmetic wraps modulo 2^32 and the conversion back to signed is two's
  // complement, so stepping past either end of the range comes round at the other.
  const auto value = static_cast<std::uint32_t>(Value());
  const auto increment = static_cast<std::uint32_t>(increment_);
  std::int32_t result = static_cast<std::int32_t>(
      direction == StepDirection::kUp ? value + increment : value - increment);
  // Equal bounds mean no bounds.
  if (min_value_ != max_value_) {
    if (result < min_value_) {
      result = min_value_;
    } else if (result > max_value_) {
      result = max_value_;
    }
  }
  core_.SetText(std::to_string(result));
  // The new number stands selected, so that typing replaces it.
  core_.SelectAll();
  Changed();
}

void TSpinEdit::Paint(graphics::Canvas& canvas) {
  const Rect bounds = BoundsRect();
  const bool focused = Focused();
  // The arrow buttons paint themselves over the frame.
  DrawEditFrame(canvas, bounds, Hovered() ? FaceState::kHot : FaceState::kNormal,
                focused ? FocusCue::kFocused : FocusCue::kNone);

  if (Host() == nullptr) return;
  const graphics::Font& font = Host()->Font();
  const Rect area = TextRect().Offset(bounds.left, bounds.top);
  graphics::ClipScope clip(canvas, area);
  const int line_top = area.top + (area.Height() - font.LineHeight()) / 2;
  const int baseline = line_top + font.Ascent();
  const int origin = area.left - scroll_x_;
  canvas.DrawText(font, origin, baseline, core_.Text(), kThemeWindowText);

  // The selection shows only while the field has the focus, as in desktop edit boxes.
  if (focused && core_.HasSelection()) {
    const Rect selection{origin + TextWidthTo(core_.SelectionStart()), line_top,
                         origin + TextWidthTo(core_.SelectionEnd()), line_top + font.LineHeight()};
    canvas.FillRect(selection, kThemeHighlight);
    graphics::ClipScope selected(canvas, selection);
    canvas.DrawText(font, origin, baseline, core_.Text(), kThemeHighlightText);
  }
  if (focused) {
    const int x = origin + TextWidthTo(core_.Caret());
    canvas.FillRect({x, line_top, x + 1, line_top + font.LineHeight()}, kThemeWindowText);
  }
}

void TSpinEdit::ArrowDown(const MouseEvent& event) {
  // Arriving by an arrow button selects everything, as arriving by Tab does.
  if (event.takes_focus) core_.SelectAll();
  Changed();
}

void TSpinEdit::MouseDown(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft || selecting_) return;
  const std::size_t position = PositionAt(event.x);
  if (event.clicks >= 2) {
    core_.SelectWordAt(position);
  } else {
    const bool extend = (event.modifiers & platform::kShift) != 0;
    core_.SetCaret(position, extend ? Sel::kExtend : Sel::kCollapse);
  }
  selecting_ = true;
  Changed();
}

void TSpinEdit::MouseUp(const MouseEvent& event) {
  if (event.button != MouseButton::kLeft) return;
  selecting_ = false;
}

void TSpinEdit::MouseMove(const MouseEvent& event) {
  if (!selecting_) return;
  const std::size_t caret = core_.Caret();
  core_.SetCaret(PositionAt(event.x), Sel::kExtend);
  if (core_.Caret() != caret) Changed();
}

void TSpinEdit::CaptureLost() {
  // The window took the mouse away: a selection drag ends where it is.
  if (!selecting_) return;
  selecting_ = false;
  Invalidate();
}

bool TSpinEdit::KeyDown(const KeyEvent& event) {
  const bool shift = (event.modifiers & platform::kShift) != 0;
  const bool ctrl = (event.modifiers & platform::kCtrl) != 0;
  // Alt combinations belong to the window (Alt+F4 and the like).
  if ((event.modifiers & platform::kAlt) != 0) return false;
  const Sel selection = shift ? Sel::kExtend : Sel::kCollapse;
  const EditCore::Clipboard clipboard = ClipboardAccess();

  switch (event.key) {
    case Key::kUp:
      Step(StepDirection::kUp);
      return true;
    case Key::kDown:
      Step(StepDirection::kDown);
      return true;
    case Key::kLeft:
      ctrl ? core_.MoveWordLeft(selection) : core_.MoveLeft(selection);
      break;
    case Key::kRight:
      ctrl ? core_.MoveWordRight(selection) : core_.MoveRight(selection);
      break;
    case Key::kHome:
      core_.MoveHome(selection);
      break;
    case Key::kEnd:
      core_.MoveEnd(selection);
      break;
    case Key::kBackspace:
      if (MayEdit()) ctrl ? core_.DeleteWordLeft() : core_.Backspace();
      break;
    case Key::kDelete:
      if (!MayEdit()) break;
      if (shift) {
        core_.Cut(clipboard);
      } else {
        ctrl ? core_.DeleteWordRight() : core_.Delete();
      }
      break;
    case Key::kInsert:
      if (ctrl && !shift) {
        core_.Copy(clipboard);
      } else if (shift && !ctrl) {
        if (MayEdit()) core_.Paste(clipboard);
      } else {
        return false;
      }
      break;
    case Key::kA:
    case Key::kC:
    case Key::kX:
    case Key::kV:
      // Without Ctrl these letters come as typed text.
      if (!ctrl || shift) return false;
      if (event.key == Key::kA) {
        core_.SelectAll();
      } else if (event.key == Key::kC) {
        core_.Copy(clipboard);
      } else if (MayEdit()) {
        event.key == Key::kX ? core_.Cut(clipboard) : core_.Paste(clipboard);
      }
      break;
    case Key::kReturn:
      // A carriage return is a refused character; the field has no use for Enter and
      // the button isn't the window's default, so it goes no further.
      Beep();
      return true;
    default:
      return false;
  }
  Changed();
  return true;
}

void TSpinEdit::TextInput(const std::string& utf8) { Type(utf8); }

bool TSpinEdit::Type(const std::string& utf8) {
  const std::string separator =
      decimal_separator_source_ ? decimal_separator_source_() : std::string(".");
  bool changed = false;
  bool all_taken = true;
  // Each character is judged alone, wherever it would go.
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t c = base::DecodeUtf8(utf8, pos);
    const std::string_view character = std::string_view(utf8).substr(start, pos - start);
    if (!IsAcceptedCharacter(c, separator, character)) {
      Beep();
      all_taken = false;
      continue;
    }
    // Character 8 is Backspace's (Ctrl+H types it); the other control characters pass
    // the filter but an edit box has nothing to insert for them.
    if (c == 8) {
      if (MayEdit()) {
        changed = core_.Backspace() || changed;
      } else {
        all_taken = false;
      }
      continue;
    }
    if (c < 32) continue;
    if (!MayEdit()) {
      all_taken = false;
      continue;
    }
    changed = core_.Insert(character) || changed;
  }
  if (changed) Changed();
  return all_taken;
}

bool TSpinEdit::TypeOver(std::size_t start, std::size_t end, const std::string& utf8) {
  Select(start, end);
  if (!utf8.empty()) return Type(utf8);
  if (start == end) return true;
  if (!MayEdit()) return false;
  if (core_.Backspace()) Changed();
  return true;
}

void TSpinEdit::Select(std::size_t anchor, std::size_t caret) {
  const std::size_t before_anchor = core_.Anchor();
  const std::size_t before_caret = core_.Caret();
  core_.Select(anchor, caret);
  if (core_.Anchor() != before_anchor || core_.Caret() != before_caret) Changed();
}

std::unique_ptr<AccessibleControl> TSpinEdit::CreateAccessible(AccessibleForm& form) {
  return std::make_unique<SpinEditAccessible>(*this, form);
}

void TSpinEdit::FocusEnter(FocusReason reason) {
  if (reason == FocusReason::kTab || reason == FocusReason::kBackTab ||
      reason == FocusReason::kArrowKey) {
    // Arriving from the keyboard selects everything, so that typing replaces it.
    core_.SelectAll();
  }
  Changed();
}

void TSpinEdit::FocusExit() {
  // Leaving never touches the text; it only ends a selection drag (the window ends a press
  // held on an arrow button, see HoldsMouseOnlyWhileFocused).
  selecting_ = false;
  Invalidate();
}

void TSpinEdit::FontChanged() {
  if (Host() != nullptr) {
    SetBounds(Rect::FromSize(Left(), Top(), Width(), HeightForFont(Host()->Font())));
  }
  Changed();
}

}  // namespace ui
