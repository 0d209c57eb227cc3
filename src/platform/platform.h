#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "platform/accessible.h"
#include "platform/input.h"

namespace platform {

// A failure of the window system (no display, a window that can't be made, ...).
class EPlatformError : public base::Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EPlatformError"; }
};

using WindowId = std::uint32_t;

// A rectangle of the desktop in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Event {
  enum class Type : std::uint8_t {
    kQuit,            // the session or a signal asks the application to end
    kCloseRequested,  // the window's close box, Alt+F4, the window manager
    kDestroyed,       // another program destroyed the window: it is closed for good, and
                      // the platform makes no more calls to the system for it
    kExposed,         // the window's content must be presented again
    kResized,         // the inner area changed size (width, height in pixels)
    kDensityChanged,  // the desktop's pixel density or the window's monitor changed; sent
                      // to each window it concerns
    kFocusGained,     // the window became the active one
    kFocusLost,
    kMouseDown,  // button, x, y, clicks (2 for the second click of a double click)
    kMouseUp,    // button, x, y
    kMouseMove,  // x, y
    kMouseLeave,
    kWheel,             // wheel_y (positive: away from the user), x, y of the pointer
    kKeyDown,           // key, modifiers, repeat
    kKeyUp,             // key, modifiers
    kTextInput,         // text (UTF-8, one or more characters)
    kAccessibleAction,  // assistive technology asked for `accessible`'s action `action`
  };
  Type type = Type::kQuit;
  WindowId window = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  MouseButton button = MouseButton::kLeft;
  int clicks = 1;
  int wheel_y = 0;
  Key key = Key::kUnknown;
  std::uint8_t modifiers = 0;  // Modifier bits held, for key and mouse events
  bool repeat = false;
  std::string text;
  // kDensityChanged: the outer bounds that the system suggests for the window at its new
  // density (Windows does); nothing where the system suggests none (Linux desktops).
  std::optional<ScreenRect> suggested_bounds;
  // kAccessibleAction: an object of the window's tree, as the window was given it (see
  // Window::SetAccessibleRoot), and the index of its action. The receiver checks that the
  // object is still one of its own before acting on it.
  AccessibleObject* accessible = nullptr;
  int action = 0;

  // The events by name, as every platform makes them: each sets its own fields and leaves
  // the rest as they are above.
  static Event Quit() { return Event{}; }
  static Event CloseRequested(WindowId window) { return OfWindow(Type::kCloseRequested, window); }
  static Event Destroyed(WindowId window) { return OfWindow(Type::kDestroyed, window); }
  static Event Exposed(WindowId window) { return OfWindow(Type::kExposed, window); }
  static Event Resized(WindowId window, int width, int height) {
    Event event = OfWindow(Type::kResized, window);
    event.width = width;
    event.height = height;
    return event;
  }
  static Event DensityChanged(WindowId window,
                              std::optional<ScreenRect> suggested_bounds = std::nullopt) {
    Event event = OfWindow(Type::kDensityChanged, window);
    event.suggested_bounds = suggested_bounds;
    return event;
  }
  static Event FocusGained(WindowId window) { return OfWindow(Type::kFocusGained, window); }
  static Event FocusLost(WindowId window) { return OfWindow(Type::kFocusLost, window); }
  static Event MouseDown(WindowId window, MouseButton button, int x, int y, int clicks,
                         std::uint8_t modifiers) {
    Event event = Pointer(Type::kMouseDown, window, x, y, modifiers);
    event.button = button;
    event.clicks = clicks;
    return event;
  }
  // `clicks`: 2 for the release of a double click's second press, as its press counts.
  static Event MouseUp(WindowId window, MouseButton button, int x, int y, int clicks,
                       std::uint8_t modifiers) {
    Event event = Pointer(Type::kMouseUp, window, x, y, modifiers);
    event.button = button;
    event.clicks = clicks;
    return event;
  }
  static Event MouseMove(WindowId window, int x, int y, std::uint8_t modifiers) {
    return Pointer(Type::kMouseMove, window, x, y, modifiers);
  }
  static Event MouseLeave(WindowId window) { return OfWindow(Type::kMouseLeave, window); }
  static Event Wheel(WindowId window, int wheel_y, int x, int y, std::uint8_t modifiers) {
    Event event = Pointer(Type::kWheel, window, x, y, modifiers);
    event.wheel_y = wheel_y;
    return event;
  }
  static Event KeyDown(WindowId window, Key key, std::uint8_t modifiers, bool repeat) {
    Event event = OfWindow(Type::kKeyDown, window);
    event.key = key;
    event.modifiers = modifiers;
    event.repeat = repeat;
    return event;
  }
  static Event KeyUp(WindowId window, Key key, std::uint8_t modifiers) {
    Event event = OfWindow(Type::kKeyUp, window);
    event.key = key;
    event.modifiers = modifiers;
    return event;
  }
  static Event TextInput(WindowId window, std::string text) {
    Event event = OfWindow(Type::kTextInput, window);
    event.text = std::move(text);
    return event;
  }
  static Event AccessibleAction(WindowId window, AccessibleObject* accessible, int action) {
    Event event = OfWindow(Type::kAccessibleAction, window);
    event.accessible = accessible;
    event.action = action;
    return event;
  }

 private:
  static Event OfWindow(Type type, WindowId window) {
    Event event;
    event.type = type;
    event.window = window;
    return event;
  }
  static Event Pointer(Type type, WindowId window, int x, int y, std::uint8_t modifiers) {
    Event event = OfWindow(type, window);
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    return event;
  }
};

// An image for the window's icon: 32-bit pixels 0xAARRGGBB, rows top to bottom.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// A window's own pixels in the layout Present takes: 0xAARRGGBB, `pitch_bytes` per row.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch_bytes = 0;
};

struct WindowOptions {
  std::string title;
  int width = 0;  // inner area in pixels
  int height = 0;
  bool resizable = true;
  // A dialog owned by another window: transient for it, centred on it, not on the taskbar.
  std::optional<WindowId> owner;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual WindowId Id() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Raise() = 0;  // bring to front and give the keyboard focus
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetIcon(const std::vector<IconImage>& images) = 0;
  // Inner area in pixels. A kResized follows when the size changes.
  virtual void SetClientSize(int width, int height) = 0;
  virtual void GetClientSize(int& width, int& height) const = 0;
  // Outer bounds in desktop coordinates, frame included where the system reports it.
  virtual void SetBounds(int x, int y, int width, int height) = 0;
  // Copies `pixels` (0xAARRGGBB, `pitch_bytes` per row, the whole inner area) to the screen.
  // Where the sizes of the pixels and of the inner area differ, their common part is copied.
  virtual void Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) = 0;
  // The window's own pixels, as large as the inner area, for drawing straight into them
  // without a copy of one's own; nothing where the window keeps none in that layout, and
  // then Present(pixels, ...) is the way. The pixels keep what was drawn into them until
  // the inner area changes size (a kResized follows such a change); after that they may
  // have moved and lost their content, so they are asked for again before each drawing.
  virtual std::optional<PixelBuffer> Pixels() { return std::nullopt; }
  // Shows the window's own pixels (see Pixels) on the screen.
  virtual void PresentPixels() {}
  // The pointer's shape while it is over this window. Implementations without a pointer
  // may ignore it.
  virtual void SetCursor(Cursor cursor) { (void)cursor; }
  // Whether the window takes the user's input; a disabled window still repaints. Windows
  // disables the other windows of a program while one of its dialogs is modal, and then
  // beeps and points at the dialog when they are clicked. Systems without that notion may
  // ignore it: the application keeps input from them by itself.
  virtual void SetEnabled(bool enabled) { (void)enabled; }

  // The window's tree for assistive technology: `root` is the window's own object, whose
  // descendants are its controls; null takes it away (before the tree is destroyed). The
  // window keeps the pointer; the caller keeps the tree alive while it is set. Platforms
  // without assistive technology, or while none listens, ignore it.
  virtual void SetAccessibleRoot(AccessibleObject* root) { (void)root; }
  // Announces a change of the window's tree to assistive technology, if any listens.
  virtual void NotifyAccessible(const AccessibleEvent& event) { (void)event; }
};

// The one seam to the operating system. Everything above it is tested with the headless
// implementation; the real one (native_platform.h) is made by the main program.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::unique_ptr<Window> CreateWindow(const WindowOptions& options) = 0;

  // Blocks until an event arrives or `timeout_ms` passes (negative: no timeout). Never
  // spins: an idle application costs no CPU. May end early with nothing after serving
  // assistive technology, whose requests can change what the windows show, so that the
  // application paints and announces it.
  virtual std::optional<Event> WaitEvent(int timeout_ms) = 0;

  // Milliseconds on a monotonic clock.
  virtual std::uint64_t NowMs() = 0;

  // The desktop's alert sound.
  virtual void Beep() = 0;

  virtual void SetClipboardText(const std::string& utf8) = 0;
  virtual std::string GetClipboardText() = 0;

  // The pixel density for `window` (or the primary display when 0): the desktop's
  // setting, read afresh each time; 96 when there is none.
  virtual int PixelsPerInch(WindowId window) = 0;

  // The part of the screen that windows may take, without the desktop's panels and
  // docks, on the monitor that holds `window` (the primary one when 0); nothing when the
  // system can't tell.
  virtual std::optional<ScreenRect> WorkArea(WindowId window) = 0;

  // The application's name as assistive technology presents it (the root of every
  // window's tree on desktops that list applications).
  virtual void SetApplicationName(const std::string& name) { (void)name; }

  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;

  // For work that runs between two waits and may take long: whether the session or a
  // signal asks the application to end, or the user asks to close `main_window` or
  // another program destroyed it, among the events that have arrived and not yet been
  // taken. Every event stays where it is, to be taken by the next wait.
  virtual bool EndRequested(WindowId main_window) = 0;

  // While busy, the pointer shows the busy shape over every window of the application,
  // whatever shape the windows asked for; afterwards each has its own again. Shown at
  // once, without waiting for events.
  virtual void SetBusy(bool busy) = 0;

  // Shows a plain last-resort message box; used only when no window of ours can be shown,
  // or where the system's own box is always there (FatalMessageAlwaysShows).
  virtual void ShowFatalMessage(const std::string& title, const std::string& text) = 0;
  // Whether ShowFatalMessage shows its box on every system the platform runs on, as
  // Windows' message box does. A Linux desktop's plain box may need programs or fonts that
  // a minimal system lacks, so the toolkit's own box comes first there.
  virtual bool FatalMessageAlwaysShows() const { return false; }

  // Shows the report of a failure in the system's own message box, where the system has
  // one that speaks, copies its text and sounds as the user expects (Windows): `text`
  // under `title`, the stop icon and one OK button, owned by `owner` (0: none). The box
  // disables its owner while it is open and activates it again when it closes; it returns
  // when the user has closed it, true. Returns false at once, showing nothing, where the
  // platform has no such box or the system can't show it: the toolkit draws its own then.
  virtual bool ShowFailureBox(WindowId owner, const std::string& title, const std::string& text) {
    (void)owner;
    (void)title;
    (void)text;
    return false;
  }
};

}  // namespace platform
