#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct _XDisplay;
struct SDL_Window;
union SDL_Event;

namespace platform {

// What the application needs of an X11 desktop that SDL does not offer: the desktop's
// pixel density, the X bell, EWMH window properties, an orderly end when the display
// goes away, and X protocol errors that never end the process. Reading and ringing go
// through a connection of our own, so that they work before any window exists; window
// properties are set through SDL's connection, which owns the windows.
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

  // Makes a window not yet shown a normal top-level window that the window manager
  // places: no position in its size hints (SDL marks its position as the user's own, which
  // would open every instance on top of the last), transient for no window, and the
  // leader of its own window group (SDL names a group leader that is no window at all).
  // Call after SDL has written its hints, which it does at creation and when it shows the
  // window. False when the window is not on X11.
  static bool MarkAsMainWindow(SDL_Window* window);

  // Marks a window not yet shown as a modal dialog of `owner`: a dialog's type, transient
  // for the owner and in its window group, modal, of a fixed size, and offering neither
  // minimising nor maximising, so that window managers give it a dialog's frame and keep
  // it above its owner. Call after SDL has written its hints, as above. False when the
  // window is not on X11.
  static bool MarkAsDialog(SDL_Window* window, SDL_Window* owner);

  // Takes over the report of X protocol errors for the whole process. No error ends the
  // process or reaches Xlib's default report (which ends it with exit code 1 from inside
  // Xlib, whose state the exit handlers then trip over): each is noted, an error that
  // says a window of ours no longer exists marks that window gone (see IsGone), errors
  // about windows that have ended are expected, and any other error is reported in one
  // line on standard error. The handler makes no Xlib call.
  //
  // Call before SDL opens its connections, and again after: SDL puts a handler of its
  // own in place at start, which ends in Xlib's default; this one replaces it, and SDL
  // puts this one back when it closes its connections.
  static void HandleErrors();
  // Puts back the handler there was before the first HandleErrors and forgets every
  // window, for a later connection whose ids may repeat.
  static void EndErrorHandling();

  // Notes `window` as ours, so that an error or a DestroyNotify naming it is recognised;
  // returns its X window, 0 when it is not on X11.
  static unsigned long NoteOwnWindow(SDL_Window* window);
  // Notes that `window` is about to be destroyed by us, so that late errors about it are
  // expected. They come: SDL wakes its wait by sending an event to its newest window
  // through a second connection of its own, and the server may handle that after the
  // window went on the first.
  static void NoteDestroyed(SDL_Window* window);
  // For SDL's system event: true when it carries the DestroyNotify of a live window of
  // ours, which another program has destroyed; the window is noted as gone then.
  static bool NoteDestroyNotify(const SDL_Event& event);
  // Whether the X window `x_window` of ours was destroyed by another program.
  static bool IsGone(unsigned long x_window);
  // The X windows of ours found gone, each once; 0 when there is none left.
  static unsigned long TakeNewlyGone();
  // For a window of ours that another program destroyed and that SDL still takes for
  // shown, just before SDL destroys it: SDL hides a shown window first and then waits for
  // the server's UnmapNotify, which never comes for a window that no longer exists (SDL
  // asks the server whether the window is mapped, and reads the failed answer as yes or
  // no by chance). The news is put at the head of SDL's queue, where that wait finds it;
  // when SDL does not wait, it reads the news later about a window it no longer knows,
  // and ignores it.
  static void AnswerUnmapWait(SDL_Window* window);

  // Sets every usable image as the window's icon (_NET_WM_ICON), so that the title bar
  // and the taskbar each pick the size they show. False when the window is not on X11.
  static bool SetIcons(SDL_Window* window, const std::vector<IconImage>& images);

  // Sets the window's title properties whatever the locale: _NET_WM_NAME in UTF-8, and
  // WM_NAME in Latin-1 (STRING), or as COMPOUND_TEXT that holds the UTF-8 in an extended
  // segment where the title goes beyond Latin-1. SDL converts the title through Xlib's
  // locale support, which sets no title at all under a locale Xlib does not support or
  // when it can't open its tables (no descriptor left); this needs neither. False when
  // the window is not on X11.
  static bool SetTitle(SDL_Window* window, const std::string& title);

 private:
  explicit X11Desktop(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};

}  // namespace platform
