/*
 * Stores a label's caption and margin, repainting only when one of them really changes, and paints
 * the caption in its host's font, one line per break.
 */
#include "ui/label.h"

#include <memory>
#include <string_view>

#include "ui/label_accessible.h"
#include "ui/theme.h"

namespace ui {

void TLabel::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Invalidate();
}

void TLabel::SetMargin(int margin) {
  if (margin == margin_) return;
  margin_ = margin;
  Invalidate();
}

void TLabel::Paint(graphics::Canvas& canvas) {
  if (Host() == nullptr) return;
  const graphics::Font& font = Host()->Font();
  const std::string_view text = caption_;
  const int left = Left() + margin_;
  int baseline = Top() + margin_ + font.Ascent();
  for (std::size_t start = 0;;) {
    // With no further break, end is npos and end - start stays huge, so substr takes the rest of
    // the text: "ab\ncd" draws "ab", then "cd" one LineHeight lower.
    const std::size_t end = text.find('\n', start);
    canvas.DrawText(font, left, baseline, text.substr(start, end - start), kThemeWindowText);
    if (end == std::string_view::npos) break;
    start = end + 1;
    baseline += font.LineHeight();
  }
}

std::unique_ptr<AccessibleControl> TLabel::CreateAccessible(AccessibleForm& form) {
  return std::make_unique<LabelAccessible>(*this, form);
}

}  // namespace ui
