#pragma once

#include <string>
#include <vector>

#include "platform/sdl/desktop.h"

struct _XDisplay;
struct SDL_Window;
union SDL_Event;

namespace platform {

// The desktop of SDL's X11 driver: the desktop's pixel density (Xft.dpi) and its changes,
// the X bell, EWMH window properties, drawing into visuals SDL can't draw into, an orderly
// end when the display goes away, and X protocol errors that never end the process.
// Reading and ringing go through a connection of our own, so that they work before any
// window exists; window properties are set through SDL's connection, which owns the
// windows.
//
// Made before SDL opens the display (PrepareDesktop): it asks SDL for a visual it can draw
// into and takes over the report of X errors, both of which must come first. Destroyed,
// it puts back the error handler there was before.
class X11Desktop final : public Desktop {
 public:
  X11Desktop();
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // Serves the driver "x11". Opens the connection of our own, and makes the loss of any X
  // connection of the process end it at once with exit code 0: that happens when the user
  // logs off, and the application has nothing to save. Without a connection of our own
  // (the process is short of descriptors) the density is the default one, the bell is
  // silent and no change of density is reported; windows are served all the same.
  bool Start(std::string_view driver) override;

  bool UsesSystemEvents() const override { return display_ != nullptr; }
  // A PropertyNotify of the root window's resource database, or the DestroyNotify of a
  // live window of ours, which another program has destroyed; such a window is noted as
  // gone at once, even while long work only peeks at the queue.
  bool KeepSystemEvent(const SDL_Event& event) override;
  // A PropertyNotify of the root window's resource database.
  bool IsSettingsChange(const SDL_Event& event) const override;

  // The resource database's `Xft.dpi`, read from the server now: a copy taken when the
  // connection opened would miss later changes.
  int PixelsPerInch() override;

  // The desktop's bell, through XKB so that its listeners (a sound theme, a visual bell)
  // hear it; the core bell when the server lacks XKB.
  void Bell() override;

  // SDL's connection, once the first window has shown it.
  int EventConnection() const override;
  bool FlushBeforeWait() override;

  // Notes the window as ours, so that an error or a DestroyNotify naming it is recognised,
  // and with the first window makes SDL's connection report changes of the root window's
  // properties, so that a new resource database arrives in SDL's queue and wakes its wait.
  DesktopWindow AddWindow(SDL_Window* window) override;
  // Notes that the window is about to be destroyed by us, so that late errors about it are
  // expected. They come: SDL wakes its wait by sending an event to its newest window
  // through a second connection of its own, and the server may handle that after the
  // window went on the first.
  //
  // For a window that another program destroyed while SDL takes it for shown: SDL hides a
  // shown window first and then waits for the server's UnmapNotify, which never comes for
  // a window that no longer exists (SDL asks the server whether the window is mapped, and
  // reads the failed answer as yes or no by chance). The news is put at the head of SDL's
  // queue, where that wait finds it; when SDL does not wait, it reads the news later
  // about a window it no longer knows, and ignores it.
  void RemoveWindow(SDL_Window* window, bool gone_while_shown) override;
  bool IsGone(DesktopWindow window) const override;
  DesktopWindow TakeNewlyGone() override;

  // A normal top-level window that the window manager places: no position in its size
  // hints (SDL marks its position as the user's own, which would open every instance on
  // top of the last), transient for no window, and the leader of its own window group
  // (SDL names a group leader that is no window at all).
  void MarkAsMainWindow(SDL_Window* window) override;
  // A modal dialog of `owner`: a dialog's type, transient for the owner and in its window
  // group, modal, of a fixed size, and offering neither minimising nor maximising, so that
  // window managers give it a dialog's frame and keep it above its owner.
  void MarkAsDialog(SDL_Window* window, SDL_Window* owner) override;

  // _NET_WM_NAME in UTF-8, and WM_NAME in Latin-1 (STRING), or as COMPOUND_TEXT that holds
  // the UTF-8 in an extended segment where the title goes beyond Latin-1. SDL converts the
  // title through Xlib's locale support, which sets no title at all under a locale Xlib
  // does not support or when it can't open its tables (no descriptor left); this needs
  // neither.
  void SetTitle(SDL_Window* window, const std::string& title) override;

  // Every usable image as the window's icon (_NET_WM_ICON), so that the title bar and the
  // taskbar each pick the size they show.
  bool SetIcons(SDL_Window* window, const std::vector<IconImage>& images) override;

  // Through Xlib, into the visuals SDL has no surface for (8 bits a pixel, for one).
  bool DrawWithoutSurface(SDL_Window* window, const std::uint32_t* pixels, int width, int height,
                          int pitch_bytes) override;

 private:
  // Takes over the report of X protocol errors for the whole process. No error ends the
  // process or reaches Xlib's default report (which ends it with exit code 1 from inside
  // Xlib, whose state the exit handlers then trip over): each is noted, an error that
  // says a window of ours no longer exists marks that window gone (see IsGone), errors
  // about windows that have ended are expected, and any other error is reported in one
  // line on standard error. The handler makes no Xlib call.
  //
  // Called before SDL opens its connections, and again after: SDL puts a handler of its
  // own in place at start, which ends in Xlib's default; this one replaces it, and SDL
  // puts this one back when it closes its connections.
  static void HandleErrors();
  // Puts back the handler there was before the first HandleErrors and forgets every
  // window, for a later connection whose ids may repeat.
  static void EndErrorHandling();

  _XDisplay* display_ = nullptr;
  // SDL's own connection, which reads the windows' events.
  _XDisplay* sdl_display_ = nullptr;
  bool watching_resources_ = false;
};

}  // namespace platform
