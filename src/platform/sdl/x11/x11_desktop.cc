#include "platform/sdl/x11/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "platform/sdl/x11/x11_visual.h"
#include "platform/sdl/x11/x11_window_ledger.h"
#include "platform/sdl/x11/xft_dpi.h"
#include "platform/window_icon.h"

namespace platform {
namespace {

// Xlib calls this when a connection breaks and ends the process when it returns, so it
// must not return. That happens when the user logs off, and the application has nothing
// to save; one line says why it ended, for anyone who started it from a terminal.
int ExitOnLostDisplay(Display*) {
  // Only calls that are safe anywhere: Xlib may be in the middle of anything here.
  const char* name = program_invocation_short_name;
  const char text[] = ": the connection to the display was lost; ending\n";
  ssize_t ignored = write(STDERR_FILENO, name, std::strlen(name));
  ignored = write(STDERR_FILENO, text, sizeof(text) - 1);
  (void)ignored;
  _exit(0);
}

// The items of a window's icons written at a time, while the window is not on the screen.
constexpr std::size_t kIconPieceItems = 4096;

// The one record of the process's X windows: Xlib's error handler is process-wide.
X11WindowLedger ledger;
XErrorHandler handler_before = nullptr;
bool handling = false;

int HandleXError(Display* /*display*/, XErrorEvent* error) {
  XErrorFacts facts;
  facts.error_code = error->error_code;
  facts.request_code = error->request_code;
  facts.minor_code = error->minor_code;
  facts.resource_id = error->resourceid;
  if (ledger.NoteError(facts) == X11WindowLedger::Verdict::kFault) {
    // Xlib may be in the middle of anything here: a plain write, no stream.
    char line[256];
    const std::size_t length =
        FormatXErrorLine(program_invocation_short_name, facts, line, sizeof(line));
    const ssize_t ignored = write(STDERR_FILENO, line, length);
    (void)ignored;
  }
  // Xlib ignores the value.
  return 0;
}

// Large enough for any resource database a desktop sets, in 32-bit units.
constexpr long kMaxResourceWords = 1L << 20;

struct X11Handles {
  Display* display = nullptr;
  ::Window window = 0;
};

// SDL's connection and the X window of `window`, when it is on X11.
bool GetX11Handles(SDL_Window* window, X11Handles& handles) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  handles.display = info.info.x11.display;
  handles.window = info.info.x11.window;
  return true;
}

// The Motif window manager hints' flags for what a window allows and how it is framed.
constexpr unsigned long kMotifFunctions = 1;
constexpr unsigned long kMotifDecorations = 2;
constexpr unsigned long kMotifFunctionMove = 4;
constexpr unsigned long kMotifFunctionClose = 32;
constexpr unsigned long kMotifDecorBorder = 2;
constexpr unsigned long kMotifDecorTitle = 8;
constexpr unsigned long kMotifDecorMenu = 16;

// Takes the position out of the window's size hints, so that the window manager places
// the window; the sizes stay as they are.
void RemovePositionHint(Display* display, ::Window window) {
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  if (XGetWMNormalHints(display, window, hints, &supplied) != 0 &&
      (hints->flags & (USPosition | PPosition)) != 0) {
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(display, window, hints);
  }
  XFree(hints);
}

// Names `leader`, an existing window, as the leader of the window's group.
void SetGroupLeader(Display* display, ::Window window, ::Window leader) {
  XWMHints* hints = XGetWMHints(display, window);
  XWMHints* const fresh = hints == nullptr ? XAllocWMHints() : nullptr;
  XWMHints* const target = hints != nullptr ? hints : fresh;
  if (target == nullptr) return;
  target->flags |= WindowGroupHint;
  target->window_group = leader;
  XSetWMHints(display, window, target);
  XFree(target);
}

// Whether the window's ATOM list `property` holds `atom`.
bool HasAtom(Display* display, ::Window window, Atom property, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &items,
                         &bytes_after, &data) == Success &&
      data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < items && !found; ++i) found = atoms[i] == atom;
  }
  if (data != nullptr) XFree(data);
  return found;
}

// Makes SDL's connection `display` report changes of the root window's properties.
bool WatchRootProperties(Display* display) {
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return false;
  // A selection replaces the connection's earlier one on that window, which SDL may have
  // made, so ours is added to it.
  XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
  XFlush(display);
  return true;
}

}  // namespace

std::unique_ptr<Desktop> PrepareDesktop(std::string_view requested_driver) {
  // SDL's X11 driver opens the display that DISPLAY names; without one it can't start.
  const char* display = std::getenv("DISPLAY");
  if (!MayStartDriver(requested_driver, "x11") || display == nullptr || *display == '\0') {
    return std::make_unique<NullDesktop>();
  }
  return std::make_unique<X11Desktop>();
}

X11Desktop::X11Desktop() {
  PreferDrawableVisual();
  HandleErrors();
}

X11Desktop::~X11Desktop() {
  if (display_ != nullptr) XCloseDisplay(display_);
  EndErrorHandling();
}

bool X11Desktop::Start(std::string_view driver) {
  if (driver != "x11") return false;
  // SDL has put its own handler in place meanwhile; ours takes over again.
  HandleErrors();
  display_ = XOpenDisplay(nullptr);
  if (display_ != nullptr) XSetIOErrorHandler(&ExitOnLostDisplay);
  return true;
}

void X11Desktop::HandleErrors() {
  // The loss of a connection ends the process in our way also when no connection of our
  // own can be opened (Open: the process is short of descriptors), where SDL's are all.
  XSetIOErrorHandler(&ExitOnLostDisplay);
  const XErrorHandler previous = XSetErrorHandler(&HandleXError);
  if (handling) return;
  // XSetErrorHandler answers Xlib's own default handler when none was set.
  handler_before = previous;
  handling = true;
}

void X11Desktop::EndErrorHandling() {
  if (!handling) return;
  XSetErrorHandler(handler_before);
  handler_before = nullptr;
  handling = false;
  ledger.Clear();
}

DesktopWindow X11Desktop::AddWindow(SDL_Window* window) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return 0;
  ledger.AddOwn(x11.window);
  sdl_display_ = x11.display;
  if (display_ != nullptr && !watching_resources_) {
    watching_resources_ = WatchRootProperties(x11.display);
  }
  return x11.window;
}

void X11Desktop::RemoveWindow(SDL_Window* window, bool gone_while_shown) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return;
  if (gone_while_shown) {
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = x11.display;
    unmapped.xunmap.event = x11.window;
    unmapped.xunmap.window = x11.window;
    // Puts the event into the connection's queue without a request to the server.
    XPutBackEvent(x11.display, &unmapped);
  }
  ledger.Release(x11.window);
}

bool X11Desktop::KeepSystemEvent(const SDL_Event& event) {
  if (IsSettingsChange(event)) return true;
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == DestroyNotify && ledger.NoteDestroyNotify(x_event.xdestroywindow.window);
}

int X11Desktop::EventConnection() const {
  return sdl_display_ != nullptr ? ConnectionNumber(sdl_display_) : -1;
}

bool X11Desktop::FlushBeforeWait() {
  if (sdl_display_ == nullptr) return false;
  XFlush(sdl_display_);
  return XEventsQueued(sdl_display_, QueuedAlready) > 0;
}

bool X11Desktop::IsGone(DesktopWindow window) const { return ledger.IsGone(window); }

DesktopWindow X11Desktop::TakeNewlyGone() { return ledger.TakeNewlyGone(); }

int X11Desktop::PixelsPerInch() {
  if (display_ == nullptr) return kDefaultPixelsPerInch;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER,
                                        0, kMaxResourceWords, False, XA_STRING, &type, &format,
                                        &items, &bytes_after, &data);
  int ppi = kDefaultPixelsPerInch;
  if (status == Success && data != nullptr && type == XA_STRING && format == 8) {
    ppi = ParseXftDpi(std::string_view(reinterpret_cast<const char*>(data), items));
  }
  if (data != nullptr) XFree(data);
  return ppi;
}

void X11Desktop::Bell() {
  // Other desktops give SDL 2 programs no alert sound to ring; without a connection of our
  // own this one stays silent too.
  if (display_ == nullptr) return;
  if (!XkbBell(display_, None, 0, None)) XBell(display_, 0);
  XFlush(display_);
}

bool X11Desktop::IsSettingsChange(const SDL_Event& event) const {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == PropertyNotify && x_event.xproperty.atom == XA_RESOURCE_MANAGER &&
         x_event.xproperty.window == DefaultRootWindow(x_event.xproperty.display);
}

void X11Desktop::MarkAsMainWindow(SDL_Window* window) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return;
  RemovePositionHint(x11.display, x11.window);
  XDeleteProperty(x11.display, x11.window, XA_WM_TRANSIENT_FOR);
  SetGroupLeader(x11.display, x11.window, x11.window);
  XFlush(x11.display);
}

void X11Desktop::MarkAsDialog(SDL_Window* window, SDL_Window* owner) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return;
  const Atom window_type = XInternAtom(x11.display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(x11.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(x11.display, x11.window, window_type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Until the window is mapped its states are a property of its own, which SDL has
  // already written and the window manager reads when it maps the window.
  const Atom state = XInternAtom(x11.display, "_NET_WM_STATE", False);
  const Atom modal = XInternAtom(x11.display, "_NET_WM_STATE_MODAL", False);
  if (!HasAtom(x11.display, x11.window, state, modal)) {
    XChangeProperty(x11.display, x11.window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&modal), 1);
  }
  // Window managers read what a window allows from the Motif hints; _NET_WM_ALLOWED_ACTIONS
  // is theirs to write. A dialog moves and closes; it neither shrinks to the taskbar on
  // its own nor fills the screen.
  const unsigned long motif[5] = {kMotifFunctions | kMotifDecorations,
                                  kMotifFunctionMove | kMotifFunctionClose,
                                  kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
  const Atom motif_hints = XInternAtom(x11.display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x11.display, x11.window, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  XWindowAttributes attributes{};
  if (hints != nullptr && XGetWindowAttributes(x11.display, x11.window, &attributes) != 0) {
    if (XGetWMNormalHints(x11.display, x11.window, hints, &supplied) == 0) hints->flags = 0;
    hints->min_width = hints->max_width = attributes.width;
    hints->min_height = hints->max_height = attributes.height;
    hints->flags |= PMinSize | PMaxSize;
    XSetWMNormalHints(x11.display, x11.window, hints);
  }
  if (hints != nullptr) XFree(hints);
  X11Handles owner_x11;
  if (owner != nullptr && GetX11Handles(owner, owner_x11)) {
    XSetTransientForHint(x11.display, x11.window, owner_x11.window);
    SetGroupLeader(x11.display, x11.window, owner_x11.window);
  }
  XFlush(x11.display);
}

bool X11Desktop::SetIcons(SDL_Window* window, const std::vector<IconImage>& images) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return false;
  const Atom net_wm_icon = XInternAtom(x11.display, "_NET_WM_ICON", False);
  const auto change = [&](int mode, const unsigned long* items, std::size_t count) {
    XChangeProperty(x11.display, x11.window, net_wm_icon, XA_CARDINAL, 32, mode,
                    reinterpret_cast<const unsigned char*>(items), static_cast<int>(count));
  };
  bool written = false;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
    // The window manager reads the icons of a window on the screen at each change, so
    // they change in one step.
    const std::vector<unsigned long> data = NetWmIconData(images);
    if (!data.empty()) change(PropModeReplace, data.data(), data.size());
    written = !data.empty();
  } else {
    // Nobody reads the icons of a window that has not been shown yet: they are written in
    // pieces, without the room for all of them at once.
    WriteNetWmIconData(images, kIconPieceItems, [&](const unsigned long* items, std::size_t count) {
      change(written ? PropModeAppend : PropModeReplace, items, count);
      written = true;
    });
  }
  if (!written) XDeleteProperty(x11.display, x11.window, net_wm_icon);
  XFlush(x11.display);
  return true;
}

void X11Desktop::SetTitle(SDL_Window* window, const std::string& title) {
  X11Handles x11;
  if (!GetX11Handles(window, x11)) return;
  const Atom utf8_string = XInternAtom(x11.display, "UTF8_STRING", False);
  std::string latin1;
  bool fits = true;
  for (std::size_t pos = 0; pos < title.size() && fits;) {
    const char32_t c = base::DecodeUtf8(title, pos);
    fits = c <= 0xFF;
    latin1 += static_cast<char>(c);
  }
  const auto set = [&](Atom property, Atom type, const std::string& text) {
    XChangeProperty(x11.display, x11.window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  };
  set(XInternAtom(x11.display, "_NET_WM_NAME", False), utf8_string, title);
  if (fits) {
    set(XA_WM_NAME, XA_STRING, latin1);
  } else {
    // COMPOUND_TEXT's extended segment for UTF-8: the escape that enters it, the text, and
    // the escape that returns to the standard encodings. A title beyond Latin-1 may not
    // hold the escape character itself, which a title never does.
    std::string compound_text = "\x1b%G";
    compound_text.append(title).append("\x1b%@");
    set(XA_WM_NAME, XInternAtom(x11.display, "COMPOUND_TEXT", False), compound_text);
  }
  XFlush(x11.display);
}

bool X11Desktop::DrawWithoutSurface(SDL_Window* window, const std::uint32_t* pixels, int width,
                                    int height, int pitch_bytes) {
  return PutImage(window, pixels, width, height, pitch_bytes);
}

}  // namespace platform
