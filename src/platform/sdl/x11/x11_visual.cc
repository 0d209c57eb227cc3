/*
 * Picks, before SDL opens the display, a visual that SDL's window surface can draw into, and
 * records it in SDL's environment variable; it also draws pixels through Xlib into windows whose
 * visual SDL has no surface for. PreferDrawableVisual opens a short-lived connection of its own
 * and checks the default visual with SdlCanDraw. Failing that, it ranks the screen's TrueColor
 * visuals by Preference. PutImage reads the window's visual through SDL's connection, converts
 * each pixel with MaskedPixel, which scales each channel to its mask through ScaledChannel, and
 * sends a single image.
 */
#include "platform/sdl/x11/x11_visual.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr char kVisualVariable[] = "SDL_VIDEO_X11_VISUALID";

bool HasByteChannels(const XVisualInfo& visual) {
  return visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
}

// Whether SDL's window surface has a format for the visual's pixels: TrueColor of 15 or
// 16 bits, or of 24 or 32 bits with a byte a channel.
bool SdlCanDraw(const XVisualInfo& visual) {
  if (visual.c_class != TrueColor) return false;
  if (visual.depth == 15 || visual.depth == 16) return true;
  return (visual.depth == 24 || visual.depth == 32) && HasByteChannels(visual);
}

// How well a TrueColor visual suits the window: 24 bits best, as the desktop's other
// windows mostly are, then 32 bits whose pixels SDL still knows, then the deepest.
int Preference(const XVisualInfo& visual) {
  // The fixed ranks sit above any real depth, so a 24-bit visual with byte channels (1000) beats a
  // 32-bit one (900), and both beat any other visual, which ranks by its depth alone.
  if (visual.depth == 24 && HasByteChannels(visual)) return 1000;
  if (visual.depth == 32 && HasByteChannels(visual)) return 900;
  return visual.depth;
}

// The shift is the mask's lowest set bit, and top is the mask moved down to bit 0. For mask
// 0x7c00, shift is 10 and top is 31, so value 255 gives (7905+127)/255 = 31, which becomes 0x7c00.
// Value 128 gives 4095/255 = 16.
unsigned long ScaledChannel(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return ((value * top + 127) / 255) << shift;
}

}  // namespace

void PreferDrawableVisual() {
  const char* chosen = std::getenv(kVisualVariable);
  // Any non-empty value means a visual was already chosen, and it is left alone.
  if (chosen != nullptr && *chosen != '\0') return;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  const int screen = DefaultScreen(display);
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, screen));
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  // A default visual whose description can't be read counts as undrawable, so a replacement is
  // sought.
  const bool drawable = found != nullptr && count > 0 && SdlCanDraw(found[0]);
  if (found != nullptr) XFree(found);
  if (!drawable) {
    wanted.screen = screen;
    wanted.c_class = TrueColor;
    found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    const XVisualInfo* best = nullptr;
    for (int i = 0; found != nullptr && i < count; ++i) {
      // The strict comparison keeps the first of equally ranked visuals in the server's list.
      if (best == nullptr || Preference(found[i]) > Preference(*best)) best = &found[i];
    }
    if (best != nullptr) {
      char id[32];
      std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(best->visualid));
      // With no TrueColor visual, nothing is set and SDL keeps the default visual. With overwrite
      // 0, a value set in the meantime stays.
      setenv(kVisualVariable, id, /*overwrite=*/0);
    }
    if (found != nullptr) XFree(found);
  }
  XCloseDisplay(display);
}

unsigned long MaskedPixel(std::uint32_t color, unsigned long red_mask, unsigned long green_mask,
                          unsigned long blue_mask) {
  // The colour's top (alpha) byte takes no part.
  return ScaledChannel((color >> 16) & 0xff, red_mask) |
         ScaledChannel((color >> 8) & 0xff, green_mask) | ScaledChannel(color & 0xff, blue_mask);
}

bool PutImage(SDL_Window* window, const std::uint32_t* pixels, int width, int height,
              int pitch_bytes) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // SDL_VERSION fills in the version that SDL_GetWindowWMInfo checks. The call fails, or names
  // another subsystem, for a window not on X11.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, x_window, &attributes) == 0) return false;
  Visual* visual = attributes.visual;
  // Only TrueColor pixels can be computed from the channel masks alone.
  if (visual == nullptr || visual->c_class != TrueColor) return false;
  // Pixels beyond the window's current size are dropped, so the image never exceeds the window.
  width = std::min(width, attributes.width);
  height = std::min(height, attributes.height);
  // With nothing to draw, the window is still served, so this counts as success.
  if (pixels == nullptr || width <= 0 || height <= 0) return true;

  // Xlib works out bytes_per_line from the depth, width and 32-bit scanline padding, and the
  // malloc below relies on it.
  XImage* image =
      XCreateImage(display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, nullptr,
                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return false;
  // XDestroyImage frees the data with free(), so it comes from malloc.
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return false;
  }
  const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    // Rows are addressed in bytes, since the pitch may exceed width × 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        source + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
    for (int x = 0; x < width; ++x) {
      // XPutPixel handles the image's depth and byte order, so the same loop serves 8-bit and
      // 30-bit visuals.
      XPutPixel(image, x, y,
                MaskedPixel(row[x], visual->red_mask, visual->green_mask, visual->blue_mask));
    }
  }
  // A GC with default values is enough for a plain copy. It is freed right after.
  GC gc = XCreateGC(display, x_window, 0, nullptr);
  XPutImage(display, x_window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFreeGC(display, gc);
  XDestroyImage(image);
  // The flush sends the image now instead of with the next Xlib call.
  XFlush(display);
  return true;
}

}  // namespace platform
