#include "ui/input_router.h"

#include <algorithm>
#include <climits>

namespace ui {

using platform::Key;

namespace {

std::uint8_t ButtonBit(platform::MouseButton button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

bool IsArrowKey(Key key) {
  return key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown;
}

// The topmost of `control` and its parts under (x, y) that takes mouse input.
TControl* HitTest(TControl& control, int x, int y) {
  if (!control.TakesMouseInput() || !control.BoundsRect().Contains(x, y)) return nullptr;
  const auto& children = control.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (TControl* hit = HitTest(**it, x, y)) return hit;
  }
  return &control;
}

// `control` or the nearest control it is a part of that can take the focus, if any.
TControl* FocusTarget(TControl* control) {
  while (control != nullptr && !control->CanFocus()) control = control->Parent();
  return control;
}

// Whether `control` is `owner` or one of its parts.
bool IsPartOf(const TControl* control, const TControl* owner) {
  for (; control != nullptr; control = control->Parent()) {
    if (control == owner) return true;
  }
  return false;
}

void AddFocusable(const TControl& control, std::vector<TControl*>& list) {
  for (const auto& child : control.Children()) {
    if (child->CanFocus()) list.push_back(child.get());
    AddFocusable(*child, list);
  }
}

// The event as the control sees it, relative to its top left corner.
MouseEvent ForControl(const MouseEvent& event, const TControl& control) {
  MouseEvent relative = event;
  relative.x = event.x - control.Left();
  relative.y = event.y - control.Top();
  return relative;
}

}  // namespace

void InputRouter::Activate() {
  if (active_) return;
  active_ = true;
  if (!activated_before_) {
    activated_before_ = true;
    if (focus_ == nullptr) {
      const std::vector<TControl*> order = TabOrderList();
      if (!order.empty()) focus_ = order.front();
    }
  }
  if (focus_ != nullptr) focus_->FocusEnter(FocusReason::kActivation);
}

void InputRouter::Deactivate() {
  if (!active_) return;
  CancelMouseCapture();
  active_ = false;
  if (focus_ != nullptr) focus_->FocusExit();
}

void InputRouter::SetFocusedControl(TControl* control, FocusReason reason) {
  if (control != nullptr && !control->CanFocus()) return;
  if (control == focus_) return;
  TControl* old = focus_;
  focus_ = control;
  // While the window is inactive the choice is only remembered; the control hears of it
  // when the window is activated.
  if (!active_) return;
  if (old != nullptr) {
    old->FocusExit();
    // A press held in a control that holds the mouse only while focused ends with the
    // focus, and the pointer acts on what lies under it again.
    if (capture_ != nullptr && IsPartOf(capture_, old) && old->HoldsMouseOnlyWhileFocused()) {
      EndCapture();
      SetHovered(pointer_ ? ControlAt(pointer_->x, pointer_->y) : nullptr);
    }
  }
  if (control != nullptr && focus_ == control) control->FocusEnter(reason);
}

std::vector<TControl*> InputRouter::TabOrderList() const {
  std::vector<TControl*> order;
  for (const auto& control : controls_) {
    if (control->CanFocus()) order.push_back(control.get());
    AddFocusable(*control, order);
  }
  // Controls without a place in the tab order come last, in the order they were added.
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    const int key_a = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
    const int key_b = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
    return key_a < key_b;
  });
  return order;
}

void InputRouter::SelectNext(TabDirection direction, FocusReason reason) {
  const std::vector<TControl*> order = TabOrderList();
  if (order.empty()) return;
  const auto current = std::find(order.begin(), order.end(), focus_);
  TControl* next = nullptr;
  if (current == order.end()) {
    next = direction == TabDirection::kForward ? order.front() : order.back();
  } else {
    const std::size_t index = static_cast<std::size_t>(current - order.begin());
    const std::size_t count = order.size();
    next = direction == TabDirection::kForward ? order[(index + 1) % count]
                                               : order[(index + count - 1) % count];
  }
  SetFocusedControl(next, reason);
}

TControl* InputRouter::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (TControl* hit = HitTest(**it, x, y)) return hit;
  }
  return nullptr;
}

TControl* InputRouter::CaptureHover(int x, int y) const {
  // As a desktop toolkit does during a grab, the holder alone can be under the pointer:
  // it is while the pointer is over it (or over one of its parts), and nothing is when the
  // pointer is elsewhere.
  return IsPartOf(ControlAt(x, y), capture_) ? capture_ : nullptr;
}

void InputRouter::SetHovered(TControl* control) {
  if (control == hovered_) return;
  TControl* old = hovered_;
  hovered_ = control;
  // A control counts as under the pointer while the pointer is over one of its parts, so
  // only the controls that the pointer truly left or entered hear of it.
  for (TControl* c = old; c != nullptr; c = c->Parent()) {
    if (!IsPartOf(control, c)) c->MouseLeave();
  }
  for (TControl* c = control; c != nullptr && hovered_ == control; c = c->Parent()) {
    if (!IsPartOf(old, c)) c->MouseEnter();
  }
}

void InputRouter::MouseDown(const MouseEvent& event) {
  pointer_ = PointerAt{event.x, event.y};
  TControl* target = capture_ != nullptr ? capture_ : ControlAt(event.x, event.y);
  SetHovered(capture_ != nullptr ? CaptureHover(event.x, event.y) : target);
  if (target == nullptr) return;
  MouseEvent press = ForControl(event, *target);
  // A left press on a control that can take the focus (or on a part of one) gives it the
  // focus first, as desktop controls take it when clicked; the press then arrives in a
  // focused control.
  TControl* const focus_target = FocusTarget(target);
  if (event.button == platform::MouseButton::kLeft && focus_target != nullptr &&
      FocusedControl() != focus_target) {
    press.takes_focus = true;
    SetFocusedControl(focus_target, FocusReason::kMouse);
  }
  // The control where a button goes down keeps the mouse until every button is up, so
  // that it sees the release even when the pointer has left it.
  capture_ = target;
  buttons_down_ |= ButtonBit(event.button);
  target->MouseDown(press);
}

void InputRouter::MouseUp(const MouseEvent& event) {
  pointer_ = PointerAt{event.x, event.y};
  TControl* target = capture_ != nullptr ? capture_ : ControlAt(event.x, event.y);
  // The holder learns whether the release is over it from the hover, settled first.
  if (capture_ != nullptr) SetHovered(CaptureHover(event.x, event.y));
  buttons_down_ &= static_cast<std::uint8_t>(~ButtonBit(event.button));
  // The capture ends before the control hears of the release, so that a failure in what
  // the release sets off leaves no capture behind.
  if (buttons_down_ == 0) capture_ = nullptr;
  if (target != nullptr) target->MouseUp(ForControl(event, *target));
  if (capture_ == nullptr) SetHovered(ControlAt(event.x, event.y));
}

void InputRouter::MouseMove(const MouseEvent& event) {
  pointer_ = PointerAt{event.x, event.y};
  if (capture_ != nullptr) {
    SetHovered(CaptureHover(event.x, event.y));
    capture_->MouseMove(ForControl(event, *capture_));
    return;
  }
  TControl* target = ControlAt(event.x, event.y);
  SetHovered(target);
  if (target != nullptr) target->MouseMove(ForControl(event, *target));
}

void InputRouter::MouseLeave() {
  // A control holding the mouse keeps following it through moves outside the window, and
  // those say whether the pointer is over it.
  if (capture_ == nullptr) {
    pointer_.reset();
    SetHovered(nullptr);
  }
}

void InputRouter::EndCapture() {
  TControl* held = capture_;
  capture_ = nullptr;
  buttons_down_ = 0;
  if (held != nullptr) held->CaptureLost();
}

void InputRouter::CancelMouseCapture() {
  EndCapture();
  // The window follows the pointer afresh from its next move; until then no control
  // shows itself as under the pointer (a box in front takes the moves meanwhile).
  pointer_.reset();
  SetHovered(nullptr);
}

platform::Cursor InputRouter::CursorAt(int x, int y) const {
  const TControl* control = capture_ != nullptr ? capture_ : ControlAt(x, y);
  return control != nullptr ? control->CursorAt(x - control->Left(), y - control->Top())
                            : platform::Cursor::kArrow;
}

bool InputRouter::KeyDown(const KeyEvent& key) {
  TControl* focused = FocusedControl();
  return focused != nullptr && focused->KeyDown(key);
}

void InputRouter::KeyUp(const KeyEvent& key) {
  if (TControl* focused = FocusedControl()) focused->KeyUp(key);
}

void InputRouter::TextInput(const std::string& utf8) {
  if (TControl* focused = FocusedControl()) focused->TextInput(utf8);
}

InputRouter::DialogKeyAction InputRouter::DialogKey(const KeyEvent& key) {
  const bool ctrl_or_alt = (key.modifiers & (platform::kCtrl | platform::kAlt)) != 0;
  if (key.key == Key::kF4 && (key.modifiers & platform::kAlt) != 0 &&
      (key.modifiers & platform::kCtrl) == 0) {
    // Without a window manager nobody else turns Alt+F4 into a close request.
    return DialogKeyAction::kClose;
  }
  if (key.key == Key::kTab && !ctrl_or_alt) {
    const bool back = (key.modifiers & platform::kShift) != 0;
    SelectNext(back ? TabDirection::kBackward : TabDirection::kForward,
               back ? FocusReason::kBackTab : FocusReason::kTab);
    return DialogKeyAction::kUsed;
  }
  if (IsArrowKey(key.key) && !ctrl_or_alt) {
    const bool forward = key.key == Key::kRight || key.key == Key::kDown;
    if (active_) {
      SelectNext(forward ? TabDirection::kForward : TabDirection::kBackward,
                 FocusReason::kArrowKey);
    }
    return DialogKeyAction::kUsed;
  }
  return DialogKeyAction::kUnused;
}

void InputRouter::Clear() {
  capture_ = nullptr;
  hovered_ = nullptr;
  focus_ = nullptr;
  pointer_.reset();
  buttons_down_ = 0;
}

}  // namespace ui
