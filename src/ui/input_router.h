#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// The controls of a window, in the order they were added: later ones lie over earlier ones.
using ControlList = std::vector<std::unique_ptr<TControl>>;

// Decides where a window's input goes, over the list of its controls: which control has
// the keyboard focus, which one holds the mouse, which one the pointer is over, which
// shape the pointer takes, and what the keys a focused control leaves unused do. It knows
// nothing of the window itself: its owner hands it the window's input in window
// coordinates and acts on what it answers (showing the pointer's shape, closing the
// window).
//
// The mouse goes to the topmost control under the pointer that takes mouse input, the part
// of a control (one of its children) where there is one. A left press on a control that
// can take the focus, or on a part of one, gives that control the focus before the press
// reaches it, and the control where a button went down keeps the mouse until every button
// is up. Keys go to the focused control first.
class InputRouter {
 public:
  // `controls` stays the owner's; the router reads it afresh at every event.
  explicit InputRouter(const ControlList& controls) : controls_(controls) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Activation: the window became the active one, or stopped being it. The focus goes to
  // the first control in tab order on the first activation and back to the control that
  // had it on later ones. Both are idempotent.
  void Activate();
  void Deactivate();
  bool Active() const { return active_; }

  // The control with the keyboard focus; none while the window isn't active.
  TControl* FocusedControl() const { return active_ ? focus_ : nullptr; }
  // Moves the focus to `control` (null: to none), which must be able to take it; while
  // the window is inactive the choice is only remembered.
  void SetFocusedControl(TControl* control, FocusReason reason);
  // The controls that can take the focus, in tab order: those with a place in it by their
  // place, then the others in the order they were added.
  std::vector<TControl*> TabOrderList() const;
  enum class TabDirection : std::uint8_t { kForward, kBackward };
  // Moves the focus to the next control in tab order, round from the last to the first.
  void SelectNext(TabDirection direction, FocusReason reason);

  // The control the pointer is over, if any. While a control holds the mouse, that is the
  // holder when the pointer is over it and no control otherwise; when the capture ends,
  // the control under the pointer.
  TControl* HoveredControl() const { return hovered_; }
  // The control the mouse is held for, if any.
  TControl* CaptureControl() const { return capture_; }

  // The mouse, in window coordinates.
  void MouseDown(const MouseEvent& event);
  void MouseUp(const MouseEvent& event);
  void MouseMove(const MouseEvent& event);
  // The pointer left the window.
  void MouseLeave();
  // Ends a mouse capture in progress, telling the control that held it, and shows no
  // control as the one under the pointer until the pointer moves again.
  void CancelMouseCapture();
  // The pointer's shape at (x, y) of the window: what the control holding the mouse, or
  // else the one under the pointer, asks for.
  platform::Cursor CursorAt(int x, int y) const;

  // Hands a key to the focused control; returns whether it used it.
  bool KeyDown(const KeyEvent& key);
  void KeyUp(const KeyEvent& key);
  void TextInput(const std::string& utf8);

  // What the window's own keys do, for a key that the focused control left unused: Tab and
  // Shift+Tab and the arrow keys move the focus, Alt+F4 asks to close the window.
  enum class DialogKeyAction : std::uint8_t { kUnused, kUsed, kClose };
  DialogKeyAction DialogKey(const KeyEvent& key);

  // Forgets every control, for an owner about to let them go.
  void Clear();

 private:
  // The topmost control under (x, y) that takes mouse input.
  TControl* ControlAt(int x, int y) const;
  // Ends the capture, telling the control that held it; the hover stays as it is.
  void EndCapture();
  // What is under the pointer at (x, y) while a control holds the mouse: the holder or
  // nothing.
  TControl* CaptureHover(int x, int y) const;
  // Tells the controls the pointer leaves and enters (MouseLeave, MouseEnter).
  void SetHovered(TControl* control);

  struct PointerAt {
    int x = 0;
    int y = 0;
  };

  const ControlList& controls_;
  bool active_ = false;
  bool activated_before_ = false;
  TControl* focus_ = nullptr;
  TControl* capture_ = nullptr;
  TControl* hovered_ = nullptr;
  // Where the pointer was last seen in the window, if it is in it.
  std::optional<PointerAt> pointer_;
  std::uint8_t buttons_down_ = 0;
};

}  // namespace ui
