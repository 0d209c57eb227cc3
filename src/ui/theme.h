#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/geometry.h"

namespace ui {

// The look shared by the controls we draw ourselves: a light desktop theme in the manner
// of current Windows, so that the button, the number field and the message box's button
// look like one family.

inline constexpr graphics::Color kThemeButtonFace = graphics::Rgb(240, 240, 240);
inline constexpr graphics::Color kThemeWindow = graphics::Rgb(255, 255, 255);
inline constexpr graphics::Color kThemeWindowText = graphics::Rgb(0, 0, 0);
inline constexpr graphics::Color kThemeHighlight = graphics::Rgb(0, 120, 215);
inline constexpr graphics::Color kThemeHighlightText = graphics::Rgb(255, 255, 255);
inline constexpr graphics::Color kThemeArrow = graphics::Rgb(0, 0, 0);

// How a push button face shows the pointer and the mouse button.
enum class FaceState : std::uint8_t {
  kNormal,
  kHot,      // the pointer is over it
  kPressed,  // held down with the pointer over it
};

// Whether a control shows that it has the keyboard focus.
enum class FocusCue : std::uint8_t { kNone, kFocused };

// A push button's face filling `r`: background, border and, when focused, the dotted
// focus rectangle inside the border.
void DrawButtonFace(graphics::Canvas& canvas, const graphics::Rect& r, FaceState state,
                    FocusCue focus);

// `text` in `font`, centred both ways in `r`.
void DrawCenteredText(graphics::Canvas& canvas, const graphics::Font& font, const graphics::Rect& r,
                      std::string_view text, graphics::Color color);

// An edit box's white well and one-pixel border filling `r`; the border shows the
// pointer over the box and the focus.
void DrawEditFrame(graphics::Canvas& canvas, const graphics::Rect& r, FaceState state,
                   FocusCue focus);

// One of the small arrow buttons inside a number field, filling `r`, with a black
// triangle pointing `direction`.
void DrawSpinButton(graphics::Canvas& canvas, const graphics::Rect& r,
                    graphics::Canvas::Direction direction, FaceState state);

}  // namespace ui
