#include "ui/theme.h"

#include <algorithm>

namespace ui {
namespace {

using graphics::Color;
using graphics::Rect;
using graphics::Rgb;

struct FaceColors {
  Color top;
  Color bottom;
  Color border;
};

FaceColors ButtonColors(FaceState state, FocusCue focus) {
  switch (state) {
    case FaceState::kHot:
      return {Rgb(236, 244, 252), Rgb(220, 236, 252), Rgb(0, 120, 215)};
    case FaceState::kPressed:
      return {Rgb(204, 228, 247), Rgb(204, 228, 247), Rgb(0, 84, 153)};
    case FaceState::kNormal:
      break;
  }
  return {Rgb(242, 242, 242), Rgb(229, 229, 229),
          focus == FocusCue::kFocused ? Rgb(0, 120, 215) : Rgb(173, 173, 173)};
}

// Small rounding keeps the faces soft without looking like another desktop's pills.
constexpr int kCornerRadius = 3;

}  // namespace

void DrawButtonFace(graphics::Canvas& canvas, const Rect& r, FaceState state, FocusCue focus) {
  if (r.IsEmpty()) return;
  const FaceColors colors = ButtonColors(state, focus);
  canvas.FillRect(r, kThemeButtonFace);
  canvas.FillRoundRectGradient(r, kCornerRadius, colors.top, colors.bottom);
  canvas.FrameRoundRect(r, kCornerRadius, colors.border);
  if (focus == FocusCue::kFocused) {
    // A second line inside the border marks the focused button even from afar, and the
    // dotted rectangle is the cue keyboard users look for.
    canvas.FrameRoundRect(r.Inflate(-1, -1), kCornerRadius - 1, colors.border);
    const Rect cue = r.Inflate(-3, -3);
    if (!cue.IsEmpty()) canvas.DrawFocusRect(cue);
  }
}

void DrawCenteredText(graphics::Canvas& canvas, const graphics::Font& font, const Rect& r,
                      std::string_view text, Color color) {
  const int x = r.left + (r.Width() - font.TextWidth(text)) / 2;
  const int baseline = r.top + (r.Height() - font.LineHeight()) / 2 + font.Ascent();
  canvas.DrawText(font, x, baseline, text, color);
}

void DrawEditFrame(graphics::Canvas& canvas, const Rect& r, FaceState state, FocusCue focus) {
  if (r.IsEmpty()) return;
  Color border = Rgb(122, 122, 122);
  if (focus == FocusCue::kFocused) {
    border = kThemeHighlight;
  } else if (state != FaceState::kNormal) {
    border = Rgb(23, 23, 23);
  }
  canvas.FillRect(r, kThemeWindow);
  canvas.FrameRect(r, border);
}

void DrawSpinButton(graphics::Canvas& canvas, const Rect& r, graphics::Canvas::Direction direction,
                    FaceState state) {
  if (r.IsEmpty()) return;
  Color fill = Rgb(236, 236, 236);
  Color border = Rgb(204, 204, 204);
  if (state == FaceState::kHot) {
    fill = Rgb(229, 241, 251);
    border = Rgb(0, 120, 215);
  } else if (state == FaceState::kPressed) {
    fill = Rgb(204, 228, 247);
    border = Rgb(0, 84, 153);
  }
  canvas.FillRect(r, fill);
  canvas.FrameRect(r, border);

  // A triangle about seven tenths of the button's height wide, with an odd base so that
  // its tip is a single pixel on the centre column.
  int base = std::min(r.Height() * 7 / 10, r.Width() - 4);
  if (base % 2 == 0) --base;
  base = std::max(base, 3);
  const int left = r.left + (r.Width() - base) / 2;
  canvas.FillArrow({left, r.top + 1, left + base, r.bottom - 1}, direction, kThemeArrow);
}

}  // namespace ui
