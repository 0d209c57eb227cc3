#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

// The density assumed when the desktop sets none.
inline constexpr int kDefaultPixelsPerInch = 96;

// A desktop's handle of a window of ours; 0 for none.
using DesktopWindow = unsigned long;

// What the application needs of the desktop under SDL's video driver that SDL itself does
// not offer: the desktop's density and its news of a change, the alert sound, the
// properties that tell window managers what a window is, drawing where SDL has no surface,
// and the news that another program destroyed a window of ours. Each desktop serves one
// of SDL's video drivers; the null desktop serves every other one and offers nothing, so
// that SDL's own behaviour stays.
//
// Which desktop serves is decided at run time, in two steps, because some desktops must
// prepare before SDL opens the display: PrepareDesktop picks the desktop the driver may
// turn out to be, and Start tells it which driver SDL did start.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Called once SDL has started its video with `driver`. False when this desktop does not
  // serve that driver: the caller replaces it by the null desktop then, and its destructor
  // undoes what it prepared.
  virtual bool Start(std::string_view driver) = 0;

  // Whether the desktop's news comes as SDL's system events, which SDL must then queue.
  virtual bool UsesSystemEvents() const = 0;
  // From SDL's event filter: whether a system event carries news of the desktop's (see
  // IsSettingsChange and TakeNewlyGone) and is to be queued; the rest are dropped before
  // they flood the queue.
  virtual bool KeepSystemEvent(const SDL_Event& event) = 0;
  // Whether a system event says that the desktop's settings changed, its density perhaps.
  virtual bool IsSettingsChange(const SDL_Event& event) const = 0;

  // The desktop's pixel density, read afresh.
  virtual int PixelsPerInch() = 0;
  // The desktop's alert sound; silence where there is none to ring.
  virtual void Bell() = 0;

  // The descriptor of the connection on which SDL reads the desktop's events, for a wait
  // in poll() that watches it beside other descriptors; -1 where there is none to watch,
  // and then SDL's own wait serves. The X11 desktop learns SDL's connection from the first
  // window of ours.
  virtual int EventConnection() const = 0;
  // Right before a wait on EventConnection: sends the requests buffered on the connection,
  // as SDL's own wait does, and tells whether events have been read from it already and
  // wait in its queue, where no descriptor shows them; the caller must not sleep then.
  virtual bool FlushBeforeWait() = 0;

  // A window of ours now exists; its handle, by which TakeNewlyGone and IsGone name it.
  virtual DesktopWindow AddWindow(SDL_Window* window) = 0;
  // We are about to destroy `window`. `gone_while_shown`: another program destroyed it
  // and SDL still takes it for shown.
  virtual void RemoveWindow(SDL_Window* window, bool gone_while_shown) = 0;
  // Whether another program destroyed the window.
  virtual bool IsGone(DesktopWindow window) const = 0;
  // The windows found destroyed by another program, each once; 0 when none is left.
  virtual DesktopWindow TakeNewlyGone() = 0;

  // The properties that make `window`, not yet shown, a main window or a dialog of
  // `owner`, in the window manager's terms. Called after SDL has written its own.
  virtual void MarkAsMainWindow(SDL_Window* window) = 0;
  virtual void MarkAsDialog(SDL_Window* window, SDL_Window* owner) = 0;
  // Sets the window's title properties in the desktop's own way, after SDL has set its
  // own: SDL's may set none in some conditions.
  virtual void SetTitle(SDL_Window* window, const std::string& title) = 0;
  // Sets every image as the window's icon. False when the desktop has no way of its own:
  // SDL's, which takes one image, serves then.
  virtual bool SetIcons(SDL_Window* window, const std::vector<IconImage>& images) = 0;
  // Draws the whole canvas into a window that SDL has no surface for. False when the
  // desktop can't either.
  virtual bool DrawWithoutSurface(SDL_Window* window, const std::uint32_t* pixels, int width,
                                  int height, int pitch_bytes) = 0;
};

// The desktop for drivers that no desktop of ours serves: it adds nothing to SDL.
class NullDesktop final : public Desktop {
 public:
  bool Start(std::string_view /*driver*/) override { return true; }
  bool UsesSystemEvents() const override { return false; }
  bool KeepSystemEvent(const SDL_Event& /*event*/) override { return false; }
  bool IsSettingsChange(const SDL_Event& /*event*/) const override { return false; }
  int PixelsPerInch() override { return kDefaultPixelsPerInch; }
  void Bell() override {}
  int EventConnection() const override { return -1; }
  bool FlushBeforeWait() override { return false; }
  DesktopWindow AddWindow(SDL_Window* /*window*/) override { return 0; }
  void RemoveWindow(SDL_Window* /*window*/, bool /*gone_while_shown*/) override {}
  bool IsGone(DesktopWindow /*window*/) const override { return false; }
  DesktopWindow TakeNewlyGone() override { return 0; }
  void MarkAsMainWindow(SDL_Window* /*window*/) override {}
  void MarkAsDialog(SDL_Window* /*window*/, SDL_Window* /*owner*/) override {}
  void SetTitle(SDL_Window* /*window*/, const std::string& /*title*/) override {}
  bool SetIcons(SDL_Window* /*window*/, const std::vector<IconImage>& /*images*/) override {
    return false;
  }
  bool DrawWithoutSurface(SDL_Window* /*window*/, const std::uint32_t* /*pixels*/, int /*width*/,
                          int /*height*/, int /*pitch_bytes*/) override {
    return false;
  }
};

// Before SDL opens the display: the desktop that serves the video driver SDL may start,
// `requested_driver` being the one the user asked for (SDL_VIDEODRIVER; empty: SDL's own
// choice), prepared for SDL's start. The null desktop where no desktop of this build can
// be the one; it prepares nothing.
std::unique_ptr<Desktop> PrepareDesktop(std::string_view requested_driver);

// Whether `requested` (a driver's name, or several separated by commas, as SDL takes them;
// empty: SDL's own choice) may lead SDL to start the driver `driver`.
bool MayStartDriver(std::string_view requested, std::string_view driver);

}  // namespace platform
