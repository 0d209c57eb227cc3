#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "platform/input.h"

namespace ui {

class AccessibleControl;
class AccessibleForm;
class TControl;
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// How the focus arrived at a control; the number field selects all on some of them.
enum class FocusReason : std::uint8_t { kTab, kBackTab, kArrowKey, kMouse, kActivation, kOther };

using TimerId = std::uint32_t;

// What a control needs from the window that holds it. The form implements it; tests
// may supply their own. The window alone moves the focus and holds the mouse for a
// control: a control says what it can take (CanFocus), the window decides.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  // Marks a rectangle of the window (window coordinates) for repainting at the next paint.
  virtual void InvalidateRect(const graphics::Rect& r) = 0;
  virtual TControl* FocusedControl() const = 0;
  // The control the pointer is over, if any: the topmost one there that takes mouse input
  // (a part of a control rather than the control). While a control holds the mouse, that
  // control when the pointer is over it, and none when it is elsewhere.
  virtual TControl* HoveredControl() const = 0;
  // Calls `callback` on the loop's thread after `delay_ms`, then every `interval_ms`
  // (0: once), until stopped. Timers are deadlines in the event loop, never threads.
  virtual TimerId StartTimer(int delay_ms, int interval_ms, std::function<void()> callback) = 0;
  virtual void StopTimer(TimerId id) = 0;
  // What the desktop offers a control: the bell and the clipboard.
  virtual void Beep() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual const graphics::Font& Font() const = 0;
};

struct MouseEvent {
  platform::MouseButton button = platform::MouseButton::kLeft;
  int x = 0;  // relative to the control's top left corner
  int y = 0;
  int clicks = 1;
  std::uint8_t modifiers = 0;
  // A left press that found the control without the focus and gave it the focus (with
  // FocusReason::kMouse, just before this press): some controls treat a press that
  // arrives in them differently from one inside them.
  bool takes_focus = false;
};

struct KeyEvent {
  platform::Key key = platform::Key::kUnknown;
  std::uint8_t modifiers = 0;
  bool repeat = false;
};

// A rectangle of the window with its own painting and, for some, input. Controls are
// owned by their form, or by the control they are a part of; positions are window pixels
// at the current density.
class TControl : public TObject {
 public:
  TControl() = default;
  ~TControl() override = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  ControlHost* Host() const { return host_; }
  // Puts the control and its parts into `host`'s window.
  void SetHost(ControlHost* host);

  // Parts that are controls of their own (the number field's arrow buttons): owned by the
  // control, placed within it, painted over it, and reached by the mouse like any control
  // of the window. The control places them whenever its bounds change.
  TControl* AddChild(std::unique_ptr<TControl> child);
  const std::vector<std::unique_ptr<TControl>>& Children() const { return children_; }
  // The control this one is a part of, or null.
  TControl* Parent() const { return parent_; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  const graphics::Rect& BoundsRect() const { return bounds_; }
  // Invalidates the old and the new rectangle.
  void SetBounds(const graphics::Rect& bounds);

  // Whether the control can hold the keyboard focus, and its place in the tab order. The
  // window gives the focus to such a control on a left press, before the press reaches it.
  virtual bool CanFocus() const { return false; }
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  bool Focused() const { return host_ != nullptr && host_->FocusedControl() == this; }
  // Whether the pointer is over the control or one of its parts, as the window decides.
  bool Hovered() const;
  // Whether a press held in the control or in one of its parts ends when the control
  // loses the focus; the window then ends it (CaptureLost).
  virtual bool HoldsMouseOnlyWhileFocused() const { return false; }

  // Marks the whole control for repainting.
  void Invalidate();

  // Paints into `canvas` in window coordinates; the canvas is clipped to the control and
  // the area being repainted.
  virtual void Paint(graphics::Canvas& canvas) = 0;

  // Whether mouse input reaches the control. Controls that only show something return
  // false, and the pointer acts on what lies beneath them.
  virtual bool TakesMouseInput() const { return true; }
  // The pointer's shape over the point (x, y) of the control (relative to it); the form
  // shows it while the pointer is there, or while the control holds the mouse.
  virtual platform::Cursor CursorAt(int /*x*/, int /*y*/) const { return platform::Cursor::kArrow; }

  // Input hooks, called by the form. Coordinates are relative to the control. The form
  // holds the mouse for the control from a press until every button is up.
  virtual void MouseDown(const MouseEvent&) {}
  virtual void MouseUp(const MouseEvent&) {}
  virtual void MouseMove(const MouseEvent&) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The window ended the mouse capture while this control held it (a failure was being
  // reported, or the window lost the focus); no MouseUp follows. The control forgets the
  // press without acting on it.
  virtual void CaptureLost() {}
  // Keys go to the focused control first. KeyDown returns whether the control used the
  // key; the form acts only on keys it left unused (Tab and the arrows move the focus,
  // Alt+F4 closes), so a control that uses a key keeps it from the form.
  virtual bool KeyDown(const KeyEvent&) { return false; }
  virtual void KeyUp(const KeyEvent&) {}
  virtual void TextInput(const std::string& /*utf8*/) {}
  virtual void FocusEnter(FocusReason) { Invalidate(); }
  virtual void FocusExit() { Invalidate(); }
  // The form's font changed (a new density); controls that size by their font adjust.
  virtual void FontChanged() { Invalidate(); }

  // What assistive technology calls the control and says it shows, given by its owner
  // where the control has no text of its own that says it (a field without a label, a
  // picture); a control with a caption is called by it unless named here.
  const std::string& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(std::string name) { accessible_name_ = std::move(name); }
  const std::string& AccessibleDescription() const { return accessible_description_; }
  void SetAccessibleDescription(std::string description) {
    accessible_description_ = std::move(description);
  }
  // The control's object in `form`'s tree for assistive technology (see AccessibleForm);
  // null for controls that assistive technology doesn't see, as parts of a control and
  // decorations. Each class that is seen makes its own.
  virtual std::unique_ptr<AccessibleControl> CreateAccessible(AccessibleForm& form);

 protected:
  // The bounds changed; a control with parts places them anew.
  virtual void BoundsChanged() {}

 private:
  std::string name_;
  std::string accessible_name_;
  std::string accessible_description_;
  ControlHost* host_ = nullptr;
  TControl* parent_ = nullptr;
  std::vector<std::unique_ptr<TControl>> children_;
  graphics::Rect bounds_;
  int tab_order_ = -1;
};

}  // namespace ui
