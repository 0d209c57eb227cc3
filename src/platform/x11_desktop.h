#pragma once

#include <memory>
#include <vector>

#include "platform/platform.h"

struct _XDisplay;
struct SDL_Window;
union SDL_Event;

namespace platform {

// What the application needs of an X11 desktop that SDL does not offer: the desktop's
// pixel density, the X bell, EWMH window properties, and an orderly end when the display
// goes away. Reading and ringing go through a connection of our own, so that they work
// before any window exists; window properties are set through SDL's connection, which
// owns the windows.
class X11Desktop {
 public:
  // A connection to the display named by DISPLAY, or null when none can be opened. Makes
  // the loss of any X connection of the process end it at once with exit code 0: that
  // happens when the user logs off, and the application has nothing to save.
  static std::unique_ptr<X11Desktop> Open();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // The resource database's `Xft.dpi`, read from the server now: a copy taken when the
  // connection opened would miss later changes.
  int PixelsPerInch() const;

  // The desktop's bell, through XKB so that its listeners (a sound theme, a visual bell)
  // hear it; the core bell when the server lacks XKB.
  void Bell() const;

  // Makes SDL's connection, the one of `window`, report changes of the root window's
  // properties, so that a new resource database arrives in SDL's queue and wakes its wait.
  // False when the window is not on X11.
  static bool WatchRootProperties(SDL_Window* window);

  // True for SDL's system event that carries a PropertyNotify of the root window's
  // resource database.
  static bool IsResourceChange(const SDL_Event& event);

  // Marks a window not yet shown as a modal dialog, so that window managers give it a
  // dialog's frame and keep it above its owner. False when the window is not on X11.
  static bool MarkAsDialog(SDL_Window* window);

  // Makes Xlib's errors about windows that the application has already destroyed harmless,
  // and leaves every other error to the handler there was before. Call before SDL opens
  // its connections, so that SDL's own handler passes errors on to this one and puts it
  // back when SDL closes them.
  //
  // Why: SDL wakes its waiting loop by sending an event to the newest window through a
  // second connection of its own. The X server orders requests of different connections
  // as it pleases, so such an event may reach it after the window was destroyed on the
  // main connection; its BadWindow error then comes back on the second connection, at
  // its next wake-up or when SDL closes it, and Xlib's default handler ends the process.
  static void GuardAgainstDestroyedWindows();
  // Puts back the handler there was before GuardAgainstDestroyedWindows.
  static void EndGuard();
  // Notes that `window` is about to be destroyed, so that a late error about it is
  // ignored rather than fatal.
  static void NoteDestroyed(SDL_Window* window);

  // Sets every usable image as the window's icon (_NET_WM_ICON), so that the title bar
  // and the taskbar each pick the size they show. False when the window is not on X11.
  static bool SetIcons(SDL_Window* window, const std::vector<IconImage>& images);

 private:
  explicit X11Desktop(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};

}  // namespace platform
