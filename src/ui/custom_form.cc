#include "ui/custom_form.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "ui/accessible_control.h"
#include "ui/application.h"
#include "ui/scaling.h"

namespace ui {

using platform::Event;
using platform::Key;

namespace {

// The mouse event as the input router takes it, in window coordinates.
MouseEvent ToMouseEvent(const Event& event) {
  MouseEvent mouse;
  mouse.button = event.button;
  mouse.x = event.x;
  mouse.y = event.y;
  mouse.clicks = event.clicks;
  mouse.modifiers = event.modifiers;
  return mouse;
}

}  // namespace

TCustomForm::TCustomForm(TApplication& application)
    : application_(application),
      accessible_(std::make_unique<AccessibleForm>(*this)),
      router_(controls_),
      painter_(controls_, [this](graphics::Canvas& canvas, const graphics::Rect& area) {
        PaintBackground(canvas, area);
      }) {}

TCustomForm::~TCustomForm() {
  // Assistive technology lets go of the tree before any of its objects goes.
  accessible_->Detach();
  // Controls go first: they may still stop timers or release the capture on their way.
  router_.Clear();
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
  accessible_->ControlAdded(*added);
  return added;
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
  if (window_ == nullptr) throw platform::EPlatformError("The window could not be made");
  application_.AddWindow(this);
  if (!application_.Icon().empty()) window_->SetIcon(application_.Icon());
  PrepareCanvas();
  InvalidateAll();

  // The monitor the window landed on may have a density of its own.
  const int window_density = platform.PixelsPerInch(window_->Id());
  if (window_density > 0) ChangeDensity(window_density, std::nullopt);
  accessible_->Attach();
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

void TCustomForm::Close() {
  if (application_.MainForm() == this) {
    application_.Terminate();
  } else {
    Hide();
  }
}

void TCustomForm::WindowDestroyed() {
  const bool let_go_now = application_.MainForm() != this;
  Close();
  if (let_go_now) DestroyWindowHandle();
}

void TCustomForm::DestroyWindowHandle() {
  if (window_ == nullptr) return;
  accessible_->Detach();
  Deactivate();
  visible_ = false;
  application_.RemoveWindow(this);
  // The canvas may draw into the window's own pixels, which go with it.
  painter_.Reset();
  undrawable_size_.reset();
  cursor_ = platform::Cursor::kArrow;
  window_.reset();
}

TCustomForm* TCustomForm::ShownPopupParent() const {
  TCustomForm* parent = popup_parent_;
  return parent != nullptr && parent->Window() != nullptr && parent->Visible() ? parent : nullptr;
}

void TCustomForm::Activate() { router_.Activate(); }

void TCustomForm::Deactivate() { router_.Deactivate(); }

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

void TCustomForm::Beep() { Platform().Beep(); }

std::string TCustomForm::ClipboardText() { return Platform().GetClipboardText(); }

void TCustomForm::SetClipboardText(const std::string& text) { Platform().SetClipboardText(text); }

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

void TCustomForm::InvalidateRect(const graphics::Rect& r) { painter_.Invalidate(r); }

platform::WindowId TCustomForm::TargetWindowId() const {
  return window_ != nullptr ? window_->Id() : 0;
}

void TCustomForm::PrepareCanvas() {
  if (std::optional<platform::PixelBuffer> buffer = window_->Pixels()) {
    painter_.UseWindowPixels(buffer->pixels, buffer->width, buffer->height, buffer->pitch_bytes);
  } else {
    painter_.UseOwnPixels(client_width_, client_height_);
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
    painter_.FallBackToOwnPixels();
  }
  const std::exception_ptr control_failure = painter_.PaintDirty();
  if (painter_.TakeNeedsPresent()) {
    const graphics::Canvas& canvas = painter_.Canvas();
    try {
      if (canvas.IsWrapping()) {
        window_->PresentPixels();
      } else {
        window_->Present(canvas.Data(), canvas.Width(), canvas.Height(), canvas.PitchBytes());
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
      painter_.SetNeedsPresent();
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
      router_.MouseLeave();
      break;
    case Event::Type::kWheel:
      // No control of ours scrolls, and the number field ignores the wheel on purpose.
      break;
    case Event::Type::kKeyDown:
      HandleKeyDown(event);
      break;
    case Event::Type::kKeyUp:
      router_.KeyUp({event.key, event.modifiers, event.repeat});
      break;
    case Event::Type::kTextInput:
      router_.TextInput(event.text);
      break;
    case Event::Type::kAccessibleAction:
      // The object comes back from outside as the window was given it: one that is no
      // longer (or never was) this window's is not touched.
      if (accessible_->Contains(event.accessible)) event.accessible->DoAction(event.action);
      break;
  }
}

void TCustomForm::AnnounceAccessibleChanges() { accessible_->AnnounceChanges(); }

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
  const graphics::Canvas& canvas = painter_.Canvas();
  if (canvas.IsWrapping() || canvas.Width() != width || canvas.Height() != height) {
    painter_.ClearDirty();
    InvalidateAll();
  }
  painter_.SetNeedsPresent();
}

void TCustomForm::UpdateCursor(int x, int y) {
  if (window_ == nullptr) return;
  const platform::Cursor cursor = router_.CursorAt(x, y);
  if (cursor == cursor_) return;
  cursor_ = cursor;
  window_->SetCursor(cursor);
}

void TCustomForm::HandleMouseDown(const Event& event) { router_.MouseDown(ToMouseEvent(event)); }

void TCustomForm::HandleMouseUp(const Event& event) {
  router_.MouseUp(ToMouseEvent(event));
  UpdateCursor(event.x, event.y);
}

void TCustomForm::HandleMouseMove(const Event& event) {
  router_.MouseMove(ToMouseEvent(event));
  UpdateCursor(event.x, event.y);
}

void TCustomForm::HandleKeyDown(const Event& event) {
  const KeyEvent key{event.key, event.modifiers, event.repeat};
  if (router_.KeyDown(key)) return;
  DialogKey(key);
}

void TCustomForm::PaintBackground(graphics::Canvas& canvas, const graphics::Rect& area) {
  canvas.FillRect(area, color_);
}

bool TCustomForm::DialogKey(const KeyEvent& key) {
  switch (router_.DialogKey(key)) {
    case InputRouter::DialogKeyAction::kClose:
      Close();
      return true;
    case InputRouter::DialogKeyAction::kUsed:
      return true;
    case InputRouter::DialogKeyAction::kUnused:
      break;
  }
  return false;
}

}  // namespace ui
