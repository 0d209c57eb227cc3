#include "ui/message_box.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "ui/application.h"
#include "ui/scaling.h"
#include "ui/text_wrap.h"
#include "ui/theme.h"

namespace ui {

using platform::Event;
using platform::Key;

namespace {

// Joins wrapped lines into a caption for the label, which breaks it there again.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

}  // namespace

MessageBox::MessageBox(TApplication& application, std::string title, std::string text,
                       TCustomForm* owner)
    : TDialog(application), text_(std::move(text)) {
  SetCaption(std::move(title));
  SetPopupParent(owner);
  SetBorderStyle(BorderStyle::kDialog);
  SetColor(kThemeWindow);
  // The face of the owner's text, at the size desktops use for their dialogs.
  SetFontName(owner != nullptr ? owner->FontName() : std::string("Tahoma"));
  icon_ = static_cast<TStopIcon*>(AddControl(std::make_unique<TStopIcon>()));
  label_ = static_cast<TLabel*>(AddControl(std::make_unique<TLabel>()));
  // The label shows the text wrapped, and cut where the screen is too small; read aloud,
  // it is whole.
  label_->SetAccessibleName(text_);
  auto ok = std::make_unique<TBitBtn>();
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetOnClick([this](TObject*) { Close(); });
  ok_ = static_cast<TBitBtn*>(AddControl(std::move(ok)));

  platform::Platform& platform = application.Platform();
  const bool owner_shown = owner != nullptr && owner->Window() != nullptr && owner->Visible();
  const platform::WindowId owner_id = owner_shown ? owner->Window()->Id() : 0;
  Layout(owner_shown ? owner->PixelsPerInch() : platform.PixelsPerInch(0),
         platform.WorkArea(owner_id));
}

void MessageBox::ChangeDensity(int pixels_per_inch,
                               const std::optional<platform::ScreenRect>& /*suggested_bounds*/) {
  if (pixels_per_inch <= 0 || pixels_per_inch == PixelsPerInch()) return;
  const platform::WindowId id = Window() != nullptr ? Window()->Id() : 0;
  Layout(pixels_per_inch, Platform().WorkArea(id));
}

void MessageBox::Layout(int pixels_per_inch, const std::optional<platform::ScreenRect>& work_area) {
  SetCurrentPixelsPerInch(pixels_per_inch);
  const auto scaled = [&](int size) { return MulDiv(size, pixels_per_inch, 96); };
  SetFontHeight(scaled(kFontHeight));
  const graphics::Font& font = Font();

  const int margin = scaled(kMargin);
  const int icon = scaled(kIconSize);
  const int gap = scaled(kIconGap);
  const int band_height = scaled(kBandHeight);
  const int line_height = std::max(font.LineHeight(), 1);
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
  lines_ = WrapText(font, text_, max_text_width);
  ElideLines(font, lines_, static_cast<std::size_t>(max_lines), max_text_width);
  int text_width = 0;
  for (const std::string& line : lines_) text_width = std::max(text_width, font.TextWidth(line));
  const int text_height = line_height * static_cast<int>(lines_.size());

  const int content_height = std::max(icon, text_height);
  const int width = std::min(std::max(beside_text + text_width, scaled(kMinWidth)), max_width);
  band_top_ = margin + content_height + margin;
  SetClientSize(width, band_top_ + band_height);

  // The icon stands at the top; a text shorter than it is centred on it, a longer one
  // starts level with it and runs on below.
  icon_->SetBounds(graphics::Rect::FromSize(margin, margin, icon, icon));
  text_rect_ = graphics::Rect::FromSize(
      margin + icon + gap, margin + std::max(icon - text_height, 0) / 2, text_width, text_height);
  // The label's box reaches half the gap beyond the text on every side, which stays
  // clear of the icon, the band and the edges.
  const int room = gap / 2;
  label_->SetMargin(room);
  label_->SetBounds(text_rect_.Inflate(room, room));
  label_->SetCaption(JoinLines(lines_));
  const int button_width = scaled(kButtonWidth);
  const int button_height = scaled(kButtonHeight);
  ok_->SetBounds(graphics::Rect::FromSize(width - scaled(12) - button_width,
                                          band_top_ + (band_height - button_height) / 2,
                                          button_width, button_height));
  InvalidateAll();
}

void MessageBox::HandleEvent(const Event& event) {
  // A key held since before the box appeared repeats into it; only a fresh press answers
  // the box.
  if (event.type == Event::Type::kKeyDown && event.repeat) return;
  TDialog::HandleEvent(event);
}

bool MessageBox::DialogKey(const KeyEvent& key) {
  const int modifiers = key.modifiers & (platform::kCtrl | platform::kAlt | platform::kShift);
  // Ctrl+C copies the box's title and its whole text, as the desktop's dialogs let one
  // pass an error on.
  if (key.key == Key::kC && modifiers == platform::kCtrl) {
    try {
      Platform().SetClipboardText(Caption() + "\n\n" + text_);
    } catch (const platform::EPlatformError&) {
      // The box still says what went wrong; the beep says the copy did not happen.
      Platform().Beep();
    }
    return true;
  }
  // Whatever OK leaves of Enter, and Escape, answer the box as OK does, and so does
  // Alt+F4, which without a window manager nobody else turns into a close request; the
  // keys that move the focus have nothing to act on here.
  const bool alt_f4 = key.key == Key::kF4 && (modifiers & ~platform::kShift) == platform::kAlt;
  if (key.key != Key::kReturn && key.key != Key::kEscape && !alt_f4) return false;
  Close();
  return true;
}

void MessageBox::PaintBackground(graphics::Canvas& canvas, const graphics::Rect& area) {
  canvas.FillRect(area, kThemeWindow);
  canvas.FillRect(area.Intersect({0, band_top_, ClientWidth(), ClientHeight()}), kThemeButtonFace);
}

}  // namespace ui
