#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

// Drawing on X displays whose default visual SDL cannot draw into. SDL's window surface
// knows only visuals whose pixels it can describe by its own formats; on a 30-bit display
// or an 8-bit one it has no format and refuses to draw at all.

// Before SDL opens the display: when the display's default visual is one SDL cannot draw
// into, asks SDL (through SDL_VIDEO_X11_VISUALID) for a TrueColor visual it can, the
// closest to 24 bits there is: 24 bits, else 32 bits of 8 bits a channel (a 30-bit display
// usually offers both), else the deepest TrueColor visual (an 8-bit display), which
// PutImage draws into. A visual the user has chosen is left alone.
void PreferDrawableVisual();

// Draws the 0xAARRGGBB `pixels` (`pitch_bytes` apart) into the window's top-left corner
// through Xlib, converting each to the window's TrueColor visual. For windows whose visual
// SDL cannot draw into. False when the window is not on X11 or its visual is not
// TrueColor: the colours of the other classes depend on a colour map.
bool PutImage(SDL_Window* window, const std::uint32_t* pixels, int width, int height,
              int pitch_bytes);

// The pixel value of the colour 0x??RRGGBB in a visual with these channel masks: each
// channel scaled to its mask's width, rounded to nearest, and shifted into place.
unsigned long MaskedPixel(std::uint32_t color, unsigned long red_mask, unsigned long green_mask,
                          unsigned long blue_mask);

}  // namespace platform
