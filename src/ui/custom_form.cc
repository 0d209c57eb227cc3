#include "ui/custom_form.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "ui/application.h"
#include "ui/scaling.h"

namespace ui {

using platform::Event;
using platform::Key;

namespace {

std::uint8_t ButtonBit(platform::MouseButton button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

bool IsArrowKey(Key key) {
  return key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown;
}

}  // namespace

TCustomForm::TCustomForm(TApplication& application) : application_(application) {}

TCustomForm::~TCustomForm() {
  // Controls go first: they may still stop timers or release the capture on their way.
  capture_ = nullptr;
  hot_ = nullptr;
  focus_ = nullptr;
  controls_.clear();
  for (TimerId id : timers_) application_.StopTimer(id);
  if (window_ != nullptr) application_.RemoveWindow(this);
  window_.reset();
}

TControl* TCustomForm::AddControl(std::unique_ptr<TControl> control) {
  TControl* added = control.get();
  controls_.push_back(std::move(control));
  added->SetHost(this);
  added->Invalidate();
  return added;
}

TControl* TCustomForm::FindControl(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) return control.get();
  }
  return nullptr;
}

void TCustomForm::CreateWindowHandle() {
  if (window_ != nullptr) return;
  platform::Platform& platform = Platform();
  // The density the window will appear at is known before it exists (its parent's, or
  // the desktop's); sizing the window for it from the start spares the user a window
  // that jumps in size when it appears.
  const TCustomForm* parent = ShownPopupParent();
  const int first_density = parent != nullptr ? parent->PixelsPerInch() : platform.PixelsPerInch(0);
  if (first_density > 0) ChangeDensity(first_density, std::nullopt);

  platform::WindowOptions options;
  options.title = caption_;
  options.width = client_width_;
  options.height = client_height_;
  options.resizable = border_style_ == BorderStyle::kSizeable;
  if (parent != nullptr) options.owner = parent->Window()->Id();
  window_ = platform.CreateWindow(options);
  if (window_ == nullptr) throw platform::PlatformError("The window could not be made");
  application_.AddWindow(this);
  if (!application_.Icon().empty()) window_->SetIcon(application_.Icon());
  PrepareCanvas();
  InvalidateAll();

  // The monitor the window landed on may have a density of its own.
  const int window_density = platform.PixelsPerInch(window_->Id());
  if (window_density > 0) ChangeDensity(window_density, std::nullopt);
}

void TCustomForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (window_ != nullptr) window_->SetTitle(caption_);
}

void TCustomForm::SetClientSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == client_width_ && height == client_height_) return;
  client_width_ = width;
  client_height_ = height;
  if (window_ != nullptr) {
    window_->SetClientSize(width, height);
    HandleResize(width, height);
  }
}

void TCustomForm::SetColor(graphics::Color color) {
  if (color == color_) return;
  color_ = color;
  InvalidateAll();
}

void TCustomForm::SetPixelsPerInch(int pixels_per_inch) {
  if (pixels_per_inch > 0 && window_ == nullptr) pixels_per_inch_ = pixels_per_inch;
}

void TCustomForm::SetFontName(std::string name) {
  if (name == font_name_) return;
  font_name_ = std::move(name);
  font_.reset();
  for (const auto& control : controls_) control->FontChanged();
}

void TCustomForm::SetFontHeight(int height) {
  if (height == font_height_) return;
  font_height_ = height;
  font_.reset();
  for (const auto& control : controls_) control->FontChanged();
}

const graphics::Font& TCustomForm::Font() const {
  if (font_ == nullptr) font_ = std::make_unique<graphics::Font>(font_name_, font_height_);
  return *font_;
}

void TCustomForm::Show() {
  CreateWindowHandle();
  if (visible_) return;
  visible_ = true;
  window_->Show();
  InvalidateAll();
}

void TCustomForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  CancelMouseCapture();
  window_->Hide();
}

void TCustomForm::ShowModal() {
  CreateWindowHandle();
  TCustomForm* const parent = ShownPopupParent();
  // The parent shows no focus while the form is in front of it, as an inactive window.
  if (popup_parent_ != nullptr) popup_parent_->Deactivate();
  // The form shows the focus from its first frame, before the desktop reports it active.
  Activate();
  showing_modal_ = true;
  struct EndModal {
    TCustomForm& form;
    ~EndModal() {
      form.showing_modal_ = false;
      form.DestroyWindowHandle();
    }
  };
  {
    const EndModal end{*this};
    Show();
    window_->Raise();
    application_.RunModal(*this);
  }
  if (parent != nullptr && parent->Window() != nullptr && !application_.Terminated()) {
    parent->Window()->Raise();
    parent->Activate();
  }
}

void TCustomForm::Close() {
  if (showing_modal_) {
    showing_modal_ = false;
    Hide();
  } else if (application_.MainForm() == this) {
    application_.Terminate();
  } else {
    Hide();
  }
}

void TCustomForm::WindowDestroyed() {
  // A modal form's loop lets the window go when it ends, and the main form's window goes
  // with the application; any other form lets it go now, so that the next Show makes a
  // new one.
  const bool let_go_now = !showing_modal_ && application_.MainForm() != this;
  Close();
  if (let_go_now) DestroyWindowHandle();
}

void TCustomForm::DestroyWindowHandle() {
  if (window_ == nullptr) return;
  Deactivate();
  visible_ = false;
  application_.RemoveWindow(this);
  // The canvas may draw into the window's own pixels, which go with it.
  canvas_ = graphics::Canvas();
  dirty_ = {};
  needs_present_ = false;
  undrawable_size_.reset();
  cursor_ = platform::Cursor::kArrow;
  window_.reset();
}

TCustomForm* TCustomForm::ShownPopupParent() const {
  TCustomForm* parent = popup_parent_;
  return parent != nullptr && parent->Window() != nullptr && parent->Visible() ? parent : nullptr;
}

void TCustomForm::Activate() {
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

void TCustomForm::Deactivate() {
  if (!active_) return;
  CancelMouseCapture();
  active_ = false;
  if (focus_ != nullptr) focus_->FocusExit();
}

std::vector<TControl*> TCustomForm::TabOrderList() const {
  std::vector<TControl*> order;
  for (const auto& control : controls_) {
    if (control->CanFocus()) order.push_back(control.get());
  }
  // Controls without a place in the tab order come last, in the order they were added.
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    const int key_a = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
    const int key_b = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
    return key_a < key_b;
  });
  return order;
}

void TCustomForm::SelectNext(TabDirection direction, FocusReason reason) {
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

void TCustomForm::SetFocusedControl(TControl* control, FocusReason reason) {
  if (control != nullptr && !control->CanFocus()) return;
  if (control == focus_) return;
  TControl* old = focus_;
  focus_ = control;
  // While the window is inactive the choice is only remembered; the control hears of it
  // when the window is activated.
  if (!active_) return;
  if (old != nullptr) old->FocusExit();
  if (control != nullptr && focus_ == control) control->FocusEnter(reason);
}

void TCustomForm::ReleaseCapture(TControl& control) {
  if (capture_ != &control) return;
  capture_ = nullptr;
  buttons_down_ = 0;
}

void TCustomForm::CancelMouseCapture() {
  TControl* held = capture_;
  capture_ = nullptr;
  buttons_down_ = 0;
  if (held != nullptr) held->CaptureLost();
  // The window follows the pointer afresh from its next move; until then no control
  // shows itself as under the pointer (a box in front takes the moves meanwhile).
  SetHot(nullptr);
}

TimerId TCustomForm::StartTimer(int delay_ms, int interval_ms, std::function<void()> callback) {
  const TimerId id = application_.StartTimer(delay_ms, interval_ms, std::move(callback));
  timers_.insert(id);
  return id;
}

void TCustomForm::StopTimer(TimerId id) {
  timers_.erase(id);
  application_.StopTimer(id);
}

platform::Platform& TCustomForm::Platform() { return application_.Platform(); }

void TCustomForm::ScaleBy(int n, int d) {
  if (n <= 0 || d <= 0 || n == d) return;
  // The edges of the inner area scale like a control's, from its top left corner.
  SetClientSize(MulDiv(client_width_, n, d), MulDiv(client_height_, n, d));
  ScaleControlsBy(n, d);
}

void TCustomForm::ScaleControlsBy(int n, int d) {
  if (n <= 0 || d <= 0 || n == d) return;
  for (const auto& control : controls_) control->SetBounds(ScaleRect(control->BoundsRect(), n, d));
  font_height_ = MulDiv(font_height_, n, d);
  font_.reset();
  // Controls that size themselves by the font do so after they have their new place.
  for (const auto& control : controls_) control->FontChanged();
  InvalidateAll();
}

void TCustomForm::ChangeDensity(int pixels_per_inch,
                                const std::optional<platform::ScreenRect>& suggested_bounds) {
  if (pixels_per_inch <= 0 || pixels_per_inch == pixels_per_inch_) return;
  if (suggested_bounds.has_value() && window_ != nullptr) {
    // Windows suggests the rectangle that keeps the window where the user sees it on the
    // new monitor; its inner area follows from it.
    ScaleControlsBy(pixels_per_inch, pixels_per_inch_);
    window_->SetBounds(suggested_bounds->x, suggested_bounds->y, suggested_bounds->width,
                       suggested_bounds->height);
  } else {
    // Desktops on Linux suggest no new window rectangle with a change of density, so the
    // inner area is scaled by the same rule as the controls. Scaling by the ratio of the
    // current density keeps a window the user resized in proportion, and a change there
    // and back returns every edge to where it was.
    ScaleBy(pixels_per_inch, pixels_per_inch_);
  }
  pixels_per_inch_ = pixels_per_inch;
}

void TCustomForm::InvalidateAll() { InvalidateRect({0, 0, client_width_, client_height_}); }

void TCustomForm::InvalidateRect(const graphics::Rect& r) {
  const graphics::Rect area = r.Intersect({0, 0, canvas_.Width(), canvas_.Height()});
  dirty_ = dirty_.Union(area);
}

platform::WindowId TCustomForm::TargetWindowId() const {
  return window_ != nullptr ? window_->Id() : 0;
}

void TCustomForm::PrepareCanvas() {
  if (std::optional<platform::PixelBuffer> buffer = window_->Pixels()) {
    // Drawing straight into the window's pixels spares a copy of the whole inner area,
    // in memory and at every present. Pixels that moved hold nothing of the last paint.
    if (!canvas_.Wraps(buffer->pixels, buffer->width, buffer->height, buffer->pitch_bytes)) {
      canvas_.Wrap(buffer->pixels, buffer->width, buffer->height, buffer->pitch_bytes);
      dirty_ = canvas_.Bounds();
    }
  } else if (canvas_.IsWrapping() || canvas_.Width() != client_width_ ||
             canvas_.Height() != client_height_) {
    canvas_.Resize(client_width_, client_height_);
    dirty_ = canvas_.Bounds();
  }
}

void TCustomForm::FallBackToOwnCanvas() {
  // Pixels of the form's own keep the size they have: the last one they could be had at.
  if (!canvas_.IsWrapping()) return;
  // The window's pixels drawn into before are gone with the change of size; the form
  // goes on at the size they had, in memory of its own.
  try {
    canvas_.Resize(canvas_.Width(), canvas_.Height());
  } catch (const std::exception&) {
    canvas_ = graphics::Canvas();
  }
  dirty_ = canvas_.Bounds();
}

std::exception_ptr TCustomForm::PaintArea(const graphics::Rect& area) {
  graphics::ClipScope clip(canvas_, area);
  PaintBackground(canvas_, area);
  std::exception_ptr first_failure;
  std::vector<bool> failed(controls_.size(), false);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const graphics::Rect part = controls_[i]->BoundsRect().Intersect(area);
    if (part.IsEmpty()) continue;
    try {
      graphics::ClipScope control_clip(canvas_, part);
      controls_[i]->Paint(canvas_);
    } catch (const std::exception&) {
      // One control that can't draw itself mustn't cost the others theirs: its box
      // shows what lies beneath it, the controls after it paint as usual, and the
      // failure is reported once the frame is on the screen.
      if (first_failure == nullptr) first_failure = std::current_exception();
      failed[i] = true;
      PaintBeneath(i, part, failed);
    }
  }
  return first_failure;
}

void TCustomForm::PaintBeneath(std::size_t index, const graphics::Rect& part,
                               std::vector<bool>& failed) {
  graphics::ClipScope clip(canvas_, part);
  // A control beneath that fails now is left out as well, and the part painted again
  // without it; each round leaves out one more, so this ends.
  for (bool again = true; again;) {
    again = false;
    PaintBackground(canvas_, part);
    for (std::size_t below = 0; below < index && !again; ++below) {
      const graphics::Rect overlap = controls_[below]->BoundsRect().Intersect(part);
      if (failed[below] || overlap.IsEmpty()) continue;
      try {
        graphics::ClipScope control_clip(canvas_, overlap);
        controls_[below]->Paint(canvas_);
      } catch (const std::exception&) {
        failed[below] = true;
        again = true;
      }
    }
  }
}

void TCustomForm::PaintIfDirty() {
  if (window_ == nullptr || !visible_) return;
  // A window too large to be drawn (its pixels can't be had) stays usable: the form
  // paints at the last size it could, presents what the window takes of that, and
  // reports the failure once for the size rather than at every paint.
  std::exception_ptr window_failure;
  try {
    PrepareCanvas();
  } catch (const std::exception&) {
    window_failure = std::current_exception();
    FallBackToOwnCanvas();
  }
  std::exception_ptr control_failure;
  if (!dirty_.IsEmpty()) {
    const graphics::Rect area = dirty_;
    // Marks made while painting belong to the next paint.
    dirty_ = {};
    needs_present_ = true;
    control_failure = PaintArea(area);
  }
  if (needs_present_) {
    needs_present_ = false;
    try {
      if (canvas_.IsWrapping()) {
        window_->PresentPixels();
      } else {
        window_->Present(canvas_.Data(), canvas_.Width(), canvas_.Height(), canvas_.PitchBytes());
      }
    } catch (const std::exception&) {
      if (window_failure == nullptr) window_failure = std::current_exception();
    }
  }
  if (window_failure != nullptr) {
    const std::pair<int, int> size{client_width_, client_height_};
    if (undrawable_size_ != size) {
      undrawable_size_ = size;
      std::rethrow_exception(window_failure);
    }
  }
  if (control_failure != nullptr) std::rethrow_exception(control_failure);
}

void TCustomForm::HandleEvent(const Event& event) {
  switch (event.type) {
    case Event::Type::kQuit:
      application_.Terminate();
      break;
    case Event::Type::kCloseRequested:
      Close();
      break;
    case Event::Type::kDestroyed:
      WindowDestroyed();
      break;
    case Event::Type::kExposed:
      needs_present_ = true;
      break;
    case Event::Type::kResized:
      HandleResize(event.width, event.height);
      break;
    case Event::Type::kDensityChanged:
      if (window_ != nullptr) {
        // The density comes from the system afresh: events may have queued up.
        ChangeDensity(Platform().PixelsPerInch(window_->Id()), event.suggested_bounds);
      }
      break;
    case Event::Type::kFocusGained:
      Activate();
      break;
    case Event::Type::kFocusLost:
      Deactivate();
      break;
    case Event::Type::kMouseDown:
      HandleMouseDown(event);
      break;
    case Event::Type::kMouseUp:
      HandleMouseUp(event);
      break;
    case Event::Type::kMouseMove:
      HandleMouseMove(event);
      break;
    case Event::Type::kMouseLeave:
      HandleMouseLeave();
      break;
    case Event::Type::kWheel:
      // No control of ours scrolls, and the number field ignores the wheel on purpose.
      break;
    case Event::Type::kKeyDown:
      HandleKeyDown(event);
      break;
    case Event::Type::kKeyUp:
      if (TControl* focused = FocusedControl()) {
        focused->KeyUp({event.key, event.modifiers, event.repeat});
      }
      break;
    case Event::Type::kTextInput:
      if (TControl* focused = FocusedControl()) focused->TextInput(event.text);
      break;
  }
}

void TCustomForm::HandleResize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  client_width_ = width;
  client_height_ = height;
  if (window_ == nullptr) return;
  // Another size is another try, and a failure to draw at it another report.
  if (undrawable_size_.has_value() && *undrawable_size_ != std::pair{width, height}) {
    undrawable_size_.reset();
  }
  // The window's own pixels may have been made anew with the change of size, even when
  // they come back at the same size and place, so they are painted afresh in any case.
  // A canvas of the form's own takes the new size when it is next painted (see
  // PrepareCanvas), where a failure to get its pixels is dealt with.
  if (canvas_.IsWrapping() || canvas_.Width() != width || canvas_.Height() != height) {
    dirty_ = {};
    InvalidateAll();
  }
  needs_present_ = true;
}

TControl* TCustomForm::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = it->get();
    if (control->TakesMouseInput() && control->BoundsRect().Contains(x, y)) return control;
  }
  return nullptr;
}

MouseEvent TCustomForm::ToMouseEvent(const Event& event, const TControl& control) {
  MouseEvent mouse;
  mouse.button = event.button;
  mouse.x = event.x - control.Left();
  mouse.y = event.y - control.Top();
  mouse.clicks = event.clicks;
  mouse.modifiers = event.modifiers;
  return mouse;
}

void TCustomForm::SetHot(TControl* control) {
  if (control == hot_) return;
  TControl* old = hot_;
  hot_ = control;
  if (old != nullptr) old->MouseLeave();
  if (control != nullptr && hot_ == control) control->MouseEnter();
}

void TCustomForm::UpdateCursor(int x, int y) {
  if (window_ == nullptr) return;
  const TControl* control = capture_ != nullptr ? capture_ : ControlAt(x, y);
  const platform::Cursor cursor = control != nullptr
                                      ? control->CursorAt(x - control->Left(), y - control->Top())
                                      : platform::Cursor::kArrow;
  if (cursor == cursor_) return;
  cursor_ = cursor;
  window_->SetCursor(cursor);
}

void TCustomForm::HandleMouseDown(const Event& event) {
  TControl* target = capture_ != nullptr ? capture_ : ControlAt(event.x, event.y);
  if (capture_ == nullptr) SetHot(target);
  if (target == nullptr) return;
  MouseEvent press = ToMouseEvent(event, *target);
  // A left press on a control that can take the focus gives it the focus first, as
  // desktop controls take it when clicked; the press then arrives in a focused control.
  if (event.button == platform::MouseButton::kLeft && target->CanFocus() &&
      FocusedControl() != target) {
    press.takes_focus = true;
    SetFocusedControl(target, FocusReason::kMouse);
  }
  // The control where a button goes down keeps the mouse until every button is up, so
  // that it sees the release even when the pointer has left it.
  capture_ = target;
  buttons_down_ |= ButtonBit(event.button);
  target->MouseDown(press);
}

void TCustomForm::HandleMouseUp(const Event& event) {
  TControl* target = capture_ != nullptr ? capture_ : ControlAt(event.x, event.y);
  buttons_down_ &= static_cast<std::uint8_t>(~ButtonBit(event.button));
  // The capture ends before the control hears of the release, so that a failure in what
  // the release sets off leaves no capture behind.
  if (buttons_down_ == 0) capture_ = nullptr;
  if (target != nullptr) target->MouseUp(ToMouseEvent(event, *target));
  if (capture_ == nullptr) SetHot(ControlAt(event.x, event.y));
  UpdateCursor(event.x, event.y);
}

void TCustomForm::HandleMouseMove(const Event& event) {
  if (capture_ != nullptr) {
    capture_->MouseMove(ToMouseEvent(event, *capture_));
  } else {
    TControl* target = ControlAt(event.x, event.y);
    SetHot(target);
    if (target != nullptr) target->MouseMove(ToMouseEvent(event, *target));
  }
  UpdateCursor(event.x, event.y);
}

void TCustomForm::HandleMouseLeave() {
  // A control holding the mouse keeps following it through moves outside the window.
  if (capture_ == nullptr) SetHot(nullptr);
}

void TCustomForm::HandleKeyDown(const Event& event) {
  const KeyEvent key{event.key, event.modifiers, event.repeat};
  TControl* focused = FocusedControl();
  if (focused != nullptr && focused->KeyDown(key)) return;
  DialogKey(key);
}

void TCustomForm::PaintBackground(graphics::Canvas& canvas, const graphics::Rect& area) {
  canvas.FillRect(area, color_);
}

bool TCustomForm::DialogKey(const KeyEvent& key) {
  const bool ctrl_or_alt = (key.modifiers & (platform::kCtrl | platform::kAlt)) != 0;
  if (key.key == Key::kF4 && (key.modifiers & platform::kAlt) != 0 &&
      (key.modifiers & platform::kCtrl) == 0) {
    // Without a window manager nobody else turns Alt+F4 into a close request.
    Close();
    return true;
  }
  if (key.key == Key::kTab && !ctrl_or_alt) {
    const bool back = (key.modifiers & platform::kShift) != 0;
    SelectNext(back ? TabDirection::kBackward : TabDirection::kForward,
               back ? FocusReason::kBackTab : FocusReason::kTab);
    return true;
  }
  if (IsArrowKey(key.key) && !ctrl_or_alt) {
    const bool forward = key.key == Key::kRight || key.key == Key::kDown;
    if (active_) {
      SelectNext(forward ? TabDirection::kForward : TabDirection::kBackward,
                 FocusReason::kArrowKey);
    }
    return true;
  }
  return false;
}

}  // namespace ui
