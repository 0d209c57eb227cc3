#include "ui/message_box.h"

#include <algorithm>
#include <climits>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/scaling.h"
#include "ui/stop_icon.h"
#include "ui/text_wrap.h"
#include "ui/theme.h"

namespace ui {

using platform::Event;
using platform::Key;

MessageBox::MessageBox(TApplication& application, std::string title, std::string text, TForm* owner)
    : application_(application), title_(std::move(title)), text_(std::move(text)), owner_(owner) {}

MessageBox::~MessageBox() {
  if (window_ != nullptr) application_.RemoveWindow(this);
}

void MessageBox::Layout(int pixels_per_inch, const std::optional<platform::ScreenRect>& work_area) {
  pixels_per_inch_ = pixels_per_inch;
  const auto scaled = [&](int size) { return MulDiv(size, pixels_per_inch, 96); };
  // The face of the owner's text, at the size desktops use for their dialogs.
  const std::string family = owner_ != nullptr ? owner_->FontName() : std::string("Tahoma");
  font_ = std::make_unique<graphics::Font>(family, scaled(kFontHeight));

  const int margin = scaled(kMargin);
  const int icon = scaled(kIconSize);
  const int gap = scaled(kIconGap);
  const int band_height = scaled(kBandHeight);
  const int line_height = std::max(font_->LineHeight(), 1);
  const int beside_text = margin + icon + gap + margin;
  int max_width = INT_MAX;
  int max_text_width = scaled(kMaxTextWidth);
  int max_lines = INT_MAX;
  if (work_area.has_value()) {
    const int frame = scaled(kFrameAllowance);
    max_width = std::max(work_area->width - frame, 1);
    max_text_width = std::clamp(max_width - beside_text, 1, max_text_width);
    // At least one line, however low the screen: the text says what went wrong.
    max_lines = std::max((work_area->height - frame - 2 * margin - band_height) / line_height, 1);
  }
  lines_ = WrapText(*font_, text_, max_text_width);
  ElideLines(*font_, lines_, static_cast<std::size_t>(max_lines), max_text_width);
  int text_width = 0;
  for (const std::string& line : lines_) text_width = std::max(text_width, font_->TextWidth(line));
  const int text_height = line_height * static_cast<int>(lines_.size());

  const int content_height = std::max(icon, text_height);
  width_ = std::min(std::max(beside_text + text_width, scaled(kMinWidth)), max_width);
  band_top_ = margin + content_height + margin;
  height_ = band_top_ + band_height;

  // The icon stands at the top; a text shorter than it is centred on it, a longer one
  // starts level with it and runs on below.
  icon_rect_ = graphics::Rect::FromSize(margin, margin, icon, icon);
  text_rect_ = graphics::Rect::FromSize(
      margin + icon + gap, margin + std::max(icon - text_height, 0) / 2, text_width, text_height);
  const int button_width = scaled(kButtonWidth);
  const int button_height = scaled(kButtonHeight);
  button_rect_ = graphics::Rect::FromSize(width_ - scaled(12) - button_width,
                                          band_top_ + (band_height - button_height) / 2,
                                          button_width, button_height);
}

void MessageBox::ShowModal() {
  platform::Platform& platform = application_.Platform();
  const bool owner_shown = owner_ != nullptr && owner_->Window() != nullptr && owner_->Visible();
  const platform::WindowId owner_id = owner_shown ? owner_->Window()->Id() : 0;
  Layout(owner_shown ? owner_->PixelsPerInch() : platform.PixelsPerInch(0),
         platform.WorkArea(owner_id));

  platform::WindowOptions options;
  options.title = title_;
  options.width = width_;
  options.height = height_;
  options.resizable = false;
  if (owner_shown) options.owner = owner_id;
  window_ = platform.CreateWindow(options);
  if (window_ == nullptr) throw platform::PlatformError("The message box could not be made");
  application_.AddWindow(this);
  if (!application_.Icon().empty()) window_->SetIcon(application_.Icon());
  canvas_ = graphics::Canvas(width_, height_, kThemeWindow);
  dirty_ = true;
  open_ = true;

  // The owner shows no focus while the box is in front of it, as an inactive window.
  if (owner_ != nullptr) owner_->Deactivate();
  window_->Show();
  window_->Raise();
  application_.RunModal(*this);

  application_.RemoveWindow(this);
  window_.reset();
  open_ = false;
  if (owner_shown && !application_.Terminated()) {
    owner_->Window()->Raise();
    owner_->Activate();
  }
}

void MessageBox::Close() {
  open_ = false;
  if (window_ != nullptr) window_->Hide();
}

bool MessageBox::ButtonShownPressed() const {
  return (mouse_held_ && pointer_on_button_) || space_held_;
}

platform::WindowId MessageBox::TargetWindowId() const {
  return window_ != nullptr ? window_->Id() : 0;
}

void MessageBox::HandleEvent(const Event& event) {
  if (!open_) return;
  switch (event.type) {
    case Event::Type::kCloseRequested:
      Close();
      break;
    case Event::Type::kExposed:
      needs_present_ = true;
      break;
    case Event::Type::kResized:
      // The box isn't resizable, but a window manager may still force a size on it.
      if (event.width != canvas_.Width() || event.height != canvas_.Height()) {
        canvas_.Resize(std::max(event.width, 0), std::max(event.height, 0));
      }
      Invalidate();
      break;
    case Event::Type::kDensityChanged: {
      const int density = application_.Platform().PixelsPerInch(window_->Id());
      if (density > 0 && density != pixels_per_inch_) {
        Layout(density, application_.Platform().WorkArea(window_->Id()));
        window_->SetClientSize(width_, height_);
        canvas_.Resize(width_, height_);
        Invalidate();
      }
      break;
    }
    case Event::Type::kFocusGained:
    case Event::Type::kFocusLost:
      focused_ = event.type == Event::Type::kFocusGained;
      if (!focused_) {
        mouse_held_ = false;
        space_held_ = false;
      }
      Invalidate();
      break;
    case Event::Type::kMouseDown:
      if (event.button == platform::MouseButton::kLeft && button_rect_.Contains(event.x, event.y)) {
        mouse_held_ = true;
        pointer_on_button_ = true;
        Invalidate();
      }
      break;
    case Event::Type::kMouseMove: {
      const bool on_button = button_rect_.Contains(event.x, event.y);
      if (on_button != hot_ || (mouse_held_ && on_button != pointer_on_button_)) Invalidate();
      hot_ = on_button;
      pointer_on_button_ = on_button;
      break;
    }
    case Event::Type::kMouseLeave:
      if (hot_) Invalidate();
      hot_ = false;
      pointer_on_button_ = false;
      break;
    case Event::Type::kMouseUp:
      if (event.button == platform::MouseButton::kLeft && mouse_held_) {
        mouse_held_ = false;
        Invalidate();
        if (button_rect_.Contains(event.x, event.y)) Close();
      }
      break;
    case Event::Type::kKeyDown:
      // A key held since before the box appeared repeats into it; only a fresh press
      // answers the box.
      if (event.repeat) break;
      if (event.key == Key::kReturn || event.key == Key::kEscape) {
        Close();
      } else if (event.key == Key::kSpace) {
        space_held_ = true;
        Invalidate();
      }
      break;
    case Event::Type::kKeyUp:
      if (event.key == Key::kSpace && space_held_) {
        space_held_ = false;
        Close();
      }
      break;
    case Event::Type::kQuit:
    case Event::Type::kWheel:
    case Event::Type::kTextInput:
      break;
  }
}

void MessageBox::Paint() {
  canvas_.SetClip(canvas_.Bounds());
  canvas_.FillRect(canvas_.Bounds(), kThemeWindow);
  canvas_.FillRect({0, band_top_, canvas_.Width(), canvas_.Height()}, kThemeButtonFace);
  DrawStopIcon(canvas_, icon_rect_);
  int baseline = text_rect_.top + font_->Ascent();
  for (const std::string& line : lines_) {
    canvas_.DrawText(*font_, text_rect_.left, baseline, line, kThemeWindowText);
    baseline += font_->LineHeight();
  }
  FaceState state = FaceState::kNormal;
  if (ButtonShownPressed()) {
    state = FaceState::kPressed;
  } else if (hot_ && !mouse_held_) {
    state = FaceState::kHot;
  }
  DrawButtonFace(canvas_, button_rect_, state, focused_ ? FocusCue::kFocused : FocusCue::kNone);
  DrawCenteredText(canvas_, *font_, button_rect_, "OK", kThemeWindowText);
}

void MessageBox::PaintIfDirty() {
  if (window_ == nullptr || !open_) return;
  if (dirty_) {
    dirty_ = false;
    needs_present_ = true;
    Paint();
  }
  if (needs_present_) {
    needs_present_ = false;
    window_->Present(canvas_.Data(), canvas_.Width(), canvas_.Height(), canvas_.PitchBytes());
  }
}

}  // namespace ui
