// The SDL platform on a real X server, and the last-resort box that the toolkit shows on
// it. Run under a private Xvfb (see tests/platform/run_with_xvfb.sh); skipped when there is no
// display, since these tests change the display's settings.

#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/native_platform.h"
#include "platform/window_icon.h"
#include "scoped_env.h"
#include "ui/application.h"
#include "ui/last_resort.h"
// After GoogleTest and our own headers, whose names Xlib's macros would replace.
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Type = Event::Type;
using Clock = std::chrono::steady_clock;

constexpr int kPatienceMs = 5000;

using test_support::ScopedEnv;

std::string PropertyText(Display* x, ::Window window, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(x, window, property, 0, 1 << 20, False, type, &actual, &format, &items,
                         &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

std::vector<unsigned long> PropertyItems(Display* x, ::Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> result;
  if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 20, False, type, &actual,
                         &format, &items, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands out 32-bit items as C longs, sign-extended.
    const auto* values = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < items; ++i) result.push_back(values[i] & 0xFFFFFFFFul);
  }
  if (data != nullptr) XFree(data);
  return result;
}

class SdlPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    resources_ = PropertyText(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER, XA_STRING);
    platform_ = std::make_unique<SdlPlatform>();
  }

  void TearDown() override {
    windows_.clear();
    platform_.reset();
    if (x_ != nullptr) {
      SetResources(resources_);
      XCloseDisplay(x_);
    }
  }

  Window& NewWindow(const std::string& title, int width, int height,
                    std::optional<WindowId> owner = std::nullopt) {
    WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.resizable = !owner.has_value();
    options.owner = owner;
    windows_.push_back(platform_->CreateWindow(options));
    return *windows_.back();
  }

  // Takes events until one of `type` for `window` (any window when 0) arrives.
  std::optional<Event> WaitFor(Type type, WindowId window = 0) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (Clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      std::optional<Event> event = platform_->WaitEvent(static_cast<int>(left.count()) + 1);
      if (event && event->type == type && (window == 0 || event->window == window)) return event;
    }
    return std::nullopt;
  }

  // Takes the events that arrive within `ms`; true when one of `type` is among them.
  bool ArrivesWithin(Type type, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    bool seen = false;
    while (Clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      std::optional<Event> event = platform_->WaitEvent(static_cast<int>(left.count()) + 1);
      if (event && event->type == type) seen = true;
    }
    return seen;
  }

  void SetResources(const std::string& text) {
    if (text.empty()) {
      XDeleteProperty(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER);
    } else {
      XChangeProperty(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    }
    XSync(x_, False);
  }

  // The X window whose _NET_WM_NAME is `title`.
  ::Window FindXWindow(const std::string& title) {
    XSync(x_, False);
    const Atom name = XInternAtom(x_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (PropertyText(x_, children[i], name, utf8) == title) found = children[i];
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // The window's inner area on the screen, 0x00RRGGBB.
  std::vector<std::uint32_t> Screenshot(::Window window, int width, int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(x_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  // The window's position on the screen.
  std::pair<int, int> Position(::Window window) {
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  Display* x_ = nullptr;
  std::string resources_;
  std::unique_ptr<SdlPlatform> platform_;
  std::vector<std::unique_ptr<Window>> windows_;
};

TEST(SdlPlatformStartTest, RefusesToRunWhereNobodyCanSeeIt) {
  ScopedEnv display("DISPLAY", ":no such display");
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  try {
    SdlPlatform platform;
    FAIL() << "started without a display";
  } catch (const EPlatformError& e) {
    EXPECT_EQ(e.Message(), "Cannot open the display :no such display");
    EXPECT_EQ(e.ClassName(), "EPlatformError");
  }
}

TEST(SdlPlatformStartTest, RunsWithoutADisplayOnlyWhenAskedTo) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  SdlPlatform platform;
  WindowOptions options;
  options.width = 8;
  options.height = 8;
  auto window = platform.CreateWindow(options);
  const std::vector<std::uint32_t> canvas(64, 0xFFF0F0F0);
  window->Present(canvas.data(), 8, 8, 8 * 4);
  EXPECT_EQ(platform.PixelsPerInch(0), 96);
}

int TestsOwnXErrorHandler(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }
int TestsOwnXIOErrorHandler(Display* /*display*/) { return 0; }

// Another video driver than x11 on a machine with an X display: the X11 desktop neither
// prepares nor serves, so the process's X error handlers stay the ones they were, and the
// display's density setting is not read.
TEST(SdlPlatformStartTest, OtherDriversLeaveTheXDisplayAlone) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const std::string resources =
      PropertyText(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING);
  const std::string dense = "Xft.dpi:\t144\n";
  XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(dense.data()),
                  static_cast<int>(dense.size()));
  XSync(x, False);
  const XErrorHandler before = XSetErrorHandler(&TestsOwnXErrorHandler);
  const XIOErrorHandler io_before = XSetIOErrorHandler(&TestsOwnXIOErrorHandler);
  for (const char* driver : {"offscreen", "dummy"}) {
    SCOPED_TRACE(driver);
    ScopedEnv requested("SDL_VIDEODRIVER", driver);
    {
      SdlPlatform platform;
      EXPECT_STREQ(SDL_GetCurrentVideoDriver(), driver);
      WindowOptions options;
      options.title = "offscreen";
      options.width = 8;
      options.height = 8;
      auto window = platform.CreateWindow(options);
      window->SetTitle("renamed");
      window->SetIcon({IconImage{1, 1, {0xFF0000FF}}});
      window->Show();
      const std::vector<std::uint32_t> canvas(64, 0xFFF0F0F0);
      window->Present(canvas.data(), 8, 8, 8 * 4);
      platform.Beep();
      EXPECT_EQ(platform.PixelsPerInch(window->Id()), 96);
      platform.WaitEvent(0);
      const XErrorHandler during = XSetErrorHandler(&TestsOwnXErrorHandler);
      EXPECT_EQ(during, &TestsOwnXErrorHandler) << "the X error handler was taken over";
    }
    EXPECT_EQ(XSetErrorHandler(&TestsOwnXErrorHandler), &TestsOwnXErrorHandler);
    EXPECT_EQ(XSetIOErrorHandler(&TestsOwnXIOErrorHandler), &TestsOwnXIOErrorHandler)
        << "the handler of a lost display was taken over";
  }
  XSetErrorHandler(before);
  XSetIOErrorHandler(io_before);
  if (resources.empty()) {
    XDeleteProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER);
  } else {
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
  }
  XCloseDisplay(x);
}

TEST_F(SdlPlatformTest, PresentsTheCanvasPixelForPixel) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  Window& window = NewWindow("present", kWidth, kHeight);
  window.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
  const ::Window x_window = FindXWindow("present");
  ASSERT_NE(x_window, 0u);

  // A canvas with padding at the end of each row, and alpha that the screen ignores.
  constexpr int kStride = kWidth + 3;
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kStride) * kHeight, 0xFFFF00FF);
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t rgb = (static_cast<std::uint32_t>(x * 4) << 16) | (y * 5 << 8) | 0x5A;
      canvas[static_cast<std::size_t>(y) * kStride + x] =
          (y % 2 == 0 ? 0xFF000000u : 0x40000000u) | rgb;
      expected.push_back(rgb);
    }
  }
  window.Present(canvas.data(), kWidth, kHeight, kStride * 4);
  EXPECT_EQ(Screenshot(x_window, kWidth, kHeight), expected);

  // A smaller canvas covers the top left corner and leaves the rest as it was.
  const std::vector<std::uint32_t> corner(4 * 2, 0xFF000000);
  window.Present(corner.data(), 4, 2, 4 * 4);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) expected[static_cast<std::size_t>(y) * kWidth + x] = 0;
  }
  EXPECT_EQ(Screenshot(x_window, kWidth, kHeight), expected);
}

TEST_F(SdlPlatformTest, PresentsTheWindowsOwnPixelsAndRemakesThemAfterAChangeOfSize) {
  Window& window = NewWindow("own pixels", 64, 48);
  window.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
  const ::Window x_window = FindXWindow("own pixels");
  ASSERT_NE(x_window, 0u);

  std::optional<PixelBuffer> pixels = window.Pixels();
  ASSERT_TRUE(pixels.has_value()) << "Xvfb's 24-bit screen has windows of the canvas layout";
  EXPECT_EQ(pixels->width, 64);
  EXPECT_EQ(pixels->height, 48);
  EXPECT_GE(pixels->pitch_bytes, 64 * 4);
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 48; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels->pixels) +
                                         static_cast<std::ptrdiff_t>(y) * pixels->pitch_bytes);
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t rgb = (static_cast<std::uint32_t>(x * 4) << 16) | (y * 5 << 8) | 0x33;
      row[x] = 0xFF000000u | rgb;
      expected.push_back(rgb);
    }
  }
  window.PresentPixels();
  EXPECT_EQ(Screenshot(x_window, 64, 48), expected);

  window.SetClientSize(100, 70);
  ASSERT_TRUE(WaitFor(Type::kResized, window.Id()));
  pixels = window.Pixels();
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->width, 100);
  EXPECT_EQ(pixels->height, 70);
  for (int y = 0; y < 70; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels->pixels) +
                                         static_cast<std::ptrdiff_t>(y) * pixels->pitch_bytes);
    std::fill(row, row + 100, 0xFF102030u);
  }
  window.PresentPixels();
  EXPECT_EQ(Screenshot(x_window, 100, 70), std::vector<std::uint32_t>(100 * 70, 0x102030));
}

TEST_F(SdlPlatformTest, ReportsEveryChangeOfSize) {
  Window& window = NewWindow("size", 728, 592);
  int width = 0;
  int height = 0;
  window.GetClientSize(width, height);
  EXPECT_EQ(width, 728);
  EXPECT_EQ(height, 592);
  window.Show();
  window.SetClientSize(910, 740);
  const auto resized = WaitFor(Type::kResized, window.Id());
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->width, 910);
  EXPECT_EQ(resized->height, 740);
  window.GetClientSize(width, height);
  EXPECT_EQ(width, 910);
  EXPECT_EQ(height, 740);

  // The whole of the larger area shows the next frame.
  const std::vector<std::uint32_t> canvas(910 * 740, 0xFF204060);
  window.Present(canvas.data(), 910, 740, 910 * 4);
  EXPECT_EQ(Screenshot(FindXWindow("size"), 910, 740),
            std::vector<std::uint32_t>(910 * 740, 0x204060));
}

TEST_F(SdlPlatformTest, ReportsAChangeOfTheDesktopsDensity) {
  SetResources("Xft.antialias:\t1\nXft.dpi:\t96\n");
  Window& window = NewWindow("density", 100, 100);
  window.Show();
  EXPECT_EQ(platform_->PixelsPerInch(window.Id()), 96);

  SetResources("Xft.antialias:\t1\nXft.dpi:\t120\n");
  const auto changed = WaitFor(Type::kDensityChanged, window.Id());
  ASSERT_TRUE(changed);
  EXPECT_EQ(platform_->PixelsPerInch(window.Id()), 120);
  EXPECT_EQ(platform_->PixelsPerInch(0), 120);

  // Another setting changes, the density stays: nothing to tell.
  SetResources("Xft.antialias:\t0\nXft.dpi:\t120\n");
  EXPECT_FALSE(ArrivesWithin(Type::kDensityChanged, 300));

  SetResources("");
  ASSERT_TRUE(WaitFor(Type::kDensityChanged, window.Id()));
  EXPECT_EQ(platform_->PixelsPerInch(0), 96);
}

TEST_F(SdlPlatformTest, ClosingTheLastWindowIsARequestNotAQuit) {
  Window& window = NewWindow("close", 50, 50);
  window.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
  // What a window manager sends when the user closes the window.
  const ::Window x_window = FindXWindow("close");
  ASSERT_NE(x_window, 0u);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = x_window;
  message.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, x_window, False, NoEventMask, &message);
  XFlush(x_);

  EXPECT_TRUE(WaitFor(Type::kCloseRequested, window.Id()));
  EXPECT_FALSE(ArrivesWithin(Type::kQuit, 300));
}

TEST_F(SdlPlatformTest, LeavesTheScreenSaverAlone) { EXPECT_TRUE(SDL_IsScreenSaverEnabled()); }

TEST_F(SdlPlatformTest, TerminateInterruptAndHangUpAskToQuit) {
  NewWindow("signals", 50, 50).Show();
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    std::raise(signal_number);
    EXPECT_TRUE(WaitFor(Type::kQuit)) << signal_number;
  }
}

TEST_F(SdlPlatformTest, InterruptEndsABackgroundStartButAnIgnoredHangUpStaysIgnored) {
  // As a shell without job control starts a program in the background, and as nohup does.
  platform_.reset();
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  platform_ = std::make_unique<SdlPlatform>();
  NewWindow("background", 50, 50).Show();

  std::raise(SIGHUP);
  EXPECT_FALSE(ArrivesWithin(Type::kQuit, 300));
  std::raise(SIGINT);
  EXPECT_TRUE(WaitFor(Type::kQuit));

  windows_.clear();
  platform_.reset();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  platform_ = std::make_unique<SdlPlatform>();
}

TEST_F(SdlPlatformTest, AWaitTakesWhatIsQueuedAlreadyWithoutSleeping) {
  Window& window = NewWindow("queued", 60, 40);
  window.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
  ArrivesWithin(Type::kQuit, 200);
  SDL_Window* sdl_window = SDL_GetWindowFromID(window.Id());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(sdl_window, &info));

  // Queued in SDL's queue, and read by Xlib into its own, where the connection's
  // descriptor no longer shows it. Either way a wait that slept on the descriptor first
  // would take it only when its time is up.
  for (const char* where : {"SDL", "Xlib"}) {
    if (std::string(where) == "SDL") {
      SDL_Event close{};
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = window.Id();
      ASSERT_EQ(SDL_PushEvent(&close), 1);
    } else {
      XEvent expose{};
      expose.xexpose.type = Expose;
      expose.xexpose.display = info.info.x11.display;
      expose.xexpose.window = info.info.x11.window;
      expose.xexpose.width = 60;
      expose.xexpose.height = 40;
      XPutBackEvent(info.info.x11.display, &expose);
    }
    const auto start = Clock::now();
    const std::optional<Event> event = platform_->WaitEvent(3000);
    const auto waited = Clock::now() - start;
    ASSERT_TRUE(event.has_value()) << where;
    EXPECT_EQ(event->type, std::string(where) == "SDL" ? Type::kCloseRequested : Type::kExposed)
        << where;
    EXPECT_LT(waited, std::chrono::milliseconds(1500)) << where;
  }
}

TEST_F(SdlPlatformTest, ASignalThatAnotherThreadTakesEndsTheWaitAtOnce) {
  NewWindow("signal while waiting", 50, 50).Show();
  ArrivesWithin(Type::kQuit, 200);
  // Raised in the other thread, the signal runs its handler there: only the handler's
  // own word can wake the wait that sleeps here.
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::raise(SIGTERM);
  });
  const auto start = Clock::now();
  std::optional<Event> event;
  while (Clock::now() - start < std::chrono::milliseconds(kPatienceMs)) {
    event = platform_->WaitEvent(kPatienceMs);
    if (event && event->type == Type::kQuit) break;
  }
  const auto waited = Clock::now() - start;
  signaller.join();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Type::kQuit);
  EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

TEST_F(SdlPlatformTest, WaitTakesItsTimeoutWhenNothingHappens) {
  while (platform_->WaitEvent(0)) {
  }
  // On the platform's own clock, which timers are set by.
  const std::uint64_t start = platform_->NowMs();
  EXPECT_FALSE(platform_->WaitEvent(200).has_value());
  EXPECT_GE(platform_->NowMs() - start, 200u);
}

TEST_F(SdlPlatformTest, DialogIsTransientForItsOwnerAndCentredOnIt) {
  Window& owner = NewWindow("owner", 400, 300);
  owner.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, owner.Id()));
  Window& dialog = NewWindow("dialog", 200, 100, owner.Id());
  dialog.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, dialog.Id()));

  const ::Window x_owner = FindXWindow("owner");
  const ::Window x_dialog = FindXWindow("dialog");
  ASSERT_NE(x_owner, 0u);
  ASSERT_NE(x_dialog, 0u);
  ::Window transient_for = 0;
  ASSERT_NE(XGetTransientForHint(x_, x_dialog, &transient_for), 0);
  EXPECT_EQ(transient_for, x_owner);
  EXPECT_EQ(PropertyItems(x_, x_dialog, "_NET_WM_WINDOW_TYPE", XA_ATOM),
            std::vector<unsigned long>{XInternAtom(x_, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
  const std::vector<unsigned long> states = PropertyItems(x_, x_dialog, "_NET_WM_STATE", XA_ATOM);
  EXPECT_NE(
      std::find(states.begin(), states.end(), XInternAtom(x_, "_NET_WM_STATE_SKIP_TASKBAR", False)),
      states.end());

  const auto [owner_x, owner_y] = Position(x_owner);
  const auto [dialog_x, dialog_y] = Position(x_dialog);
  EXPECT_EQ(dialog_x + 100, owner_x + 200);
  EXPECT_EQ(dialog_y + 50, owner_y + 150);
}

TEST_F(SdlPlatformTest, IconOffersEverySize) {
  Window& window = NewWindow("icon", 50, 50);
  std::vector<IconImage> images;
  for (const int size : {16, 32, 48}) {
    IconImage image;
    image.width = size;
    image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size) * size, 0xFF0000FFu);
    images.push_back(image);
  }
  window.SetIcon(images);
  const std::vector<unsigned long> icon =
      PropertyItems(x_, FindXWindow("icon"), "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_EQ(icon.size(), 2u + 16 * 16 + 2 + 32 * 32 + 2 + 48 * 48);
  EXPECT_EQ(icon[0], 16u);
  EXPECT_EQ(icon[1], 16u);
  EXPECT_EQ(icon[2], 0xFF0000FFu);
  EXPECT_EQ(icon[2 + 16 * 16], 32u);
  EXPECT_EQ(icon[2 + 16 * 16 + 2 + 32 * 32], 48u);
}

// Icons too large to be written at once come whole, whether the window is on the screen
// or not yet; each setting replaces the last, and none at all removes them.
TEST_F(SdlPlatformTest, IconOfEverySizeComesWholeAndReplacesTheLast) {
  std::vector<IconImage> images;
  for (const int size : {16, 256}) {
    IconImage image;
    image.width = size;
    image.height = size;
    // Every pixel differs from its neighbours, so a piece out of place shows.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(size * size); ++i) {
      image.pixels.push_back(0xFF000000u | (i * 2654435761u >> 8));
    }
    images.push_back(image);
  }
  const std::vector<IconImage> smaller(images.begin(), images.begin() + 1);
  for (const bool shown : {false, true}) {
    const std::string title = shown ? "icon shown" : "icon not shown";
    Window& window = NewWindow(title, 50, 50);
    if (shown) window.Show();
    const ::Window x_window = FindXWindow(title);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Id()), &info));
    // The icon as the server holds it once it has taken all that SDL's connection sent.
    const auto icon = [&] {
      XSync(info.info.x11.display, False);
      return PropertyItems(x_, x_window, "_NET_WM_ICON", XA_CARDINAL);
    };
    window.SetIcon(images);
    EXPECT_EQ(icon(), NetWmIconData(images)) << title;
    window.SetIcon(smaller);
    EXPECT_EQ(icon(), NetWmIconData(smaller)) << title;
    window.SetIcon({});
    EXPECT_TRUE(icon().empty()) << title;
  }
}

TEST_F(SdlPlatformTest, BeepRingsTheXBell) {
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(x_, &opcode, &event_base, &error_base, &major, &minor));
  ASSERT_TRUE(XkbSelectEvents(x_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  XSync(x_, False);

  platform_->Beep();

  bool rang = false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!rang && Clock::now() < deadline) {
    if (XPending(x_) == 0) {
      pollfd fd{ConnectionNumber(x_), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(x_, &event);
    rang = event.type == event_base &&
           reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify;
  }
  EXPECT_TRUE(rang);
}

TEST_F(SdlPlatformTest, ClipboardKeepsText) {
  NewWindow("clipboard", 50, 50);
  platform_->SetClipboardText("-42 \xE2\x9C\x93");
  EXPECT_EQ(platform_->GetClipboardText(), "-42 \xE2\x9C\x93");
}

TEST_F(SdlPlatformTest, ExecutablePathIsThisProgram) {
  const std::string path = platform_->ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

// Leaves the stack below the caller filled with the value of a mapped window's state, as
// earlier calls may leave it: SDL asks the server whether a window it takes for shown is
// mapped before it waits for the window to be unmapped, and takes the answer of a failed
// question from whatever lay where the answer should have been written.
[[gnu::noinline]] void FillTheStackWithMappedStates() {
  volatile int states[16384];
  for (volatile int& state : states) state = IsViewable;
}

// Another program destroys the window, as a misbehaving window manager might: the window
// is reported destroyed, once, with one line on standard error and nothing else there;
// what the application may still ask of it returns at once, and so does letting it go,
// however far SDL has got with the news. Several rounds, since what SDL makes of a
// window that no longer exists may differ from one time to the next.
TEST_F(SdlPlatformTest, AWindowDestroyedByAnotherProgramIsReportedAndLetGoAtOnce) {
  Window& owner = NewWindow("owner", 200, 200);
  owner.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, owner.Id()));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const std::string title = "victim " + std::to_string(round);
    Window& window = NewWindow(title, 80, 60, owner.Id());
    window.Show();
    window.Raise();
    ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
    const ::Window x_window = FindXWindow(title);
    ASSERT_NE(x_window, 0u);
    const std::vector<std::uint32_t> canvas(80 * 60, 0xFF336699);
    window.Present(canvas.data(), 80, 60, 80 * 4);

    testing::internal::CaptureStderr();
    XDestroyWindow(x_, x_window);
    XSync(x_, False);
    if (round % 2 == 0) {
      // The application learns of it from SDL's queue, having taken all SDL has.
      EXPECT_TRUE(WaitFor(Type::kDestroyed, window.Id()));
    } else {
      // It learns of it from the error of its next drawing, before SDL has read any news
      // of the window, and lets it go at once.
      window.Present(canvas.data(), 80, 60, 80 * 4);
    }
    window.Show();
    window.Raise();
    window.SetTitle("renamed");
    window.SetClientSize(100, 100);
    window.SetBounds(10, 10, 120, 120);
    window.Present(canvas.data(), 80, 60, 80 * 4);
    window.PresentPixels();
    window.Hide();
    EXPECT_FALSE(window.Pixels().has_value()) << "the window counts as gone";
    owner.Raise();
    FillTheStackWithMappedStates();
    windows_.pop_back();
    // What SDL still had to say of the window concerns nobody now.
    EXPECT_FALSE(ArrivesWithin(Type::kDestroyed, 100));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              round % 2 == 0
                  ? program_invocation_short_name +
                        std::string(": another program destroyed the window \"") + title + "\"\n"
                  : std::string());
  }
  // The platform goes on making windows.
  Window& next = NewWindow("after", 50, 50);
  next.Show();
  EXPECT_TRUE(WaitFor(Type::kExposed, next.Id()));
}

TEST_F(SdlPlatformTest, DestroyingTheMainWindowAsksToEndTheWorkThatRuns) {
  Window& main = NewWindow("main", 60, 60);
  Window& other = NewWindow("other", 60, 60);
  main.Show();
  other.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, main.Id()));
  ASSERT_TRUE(WaitFor(Type::kExposed, other.Id()));
  const ::Window x_main = FindXWindow("main");
  const ::Window x_other = FindXWindow("other");
  ASSERT_NE(x_main, 0u);
  ASSERT_NE(x_other, 0u);

  // Long work asks without taking events; another window's end is no reason to stop.
  const auto ends_within = [this, &main](int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      if (platform_->EndRequested(main.Id())) return true;
      poll(nullptr, 0, 10);
    }
    return false;
  };
  testing::internal::CaptureStderr();
  XDestroyWindow(x_, x_other);
  XSync(x_, False);
  EXPECT_FALSE(ends_within(300));
  XDestroyWindow(x_, x_main);
  XSync(x_, False);
  EXPECT_TRUE(ends_within(kPatienceMs));
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string prefix =
      program_invocation_short_name + std::string(": another program destroyed the window ");
  EXPECT_EQ(said, prefix + "\"other\"\n" + prefix + "\"main\"\n");
  // The news stays for the loop to take, in the order it came.
  const std::optional<Event> first = WaitFor(Type::kDestroyed);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->window, other.Id());
  EXPECT_TRUE(WaitFor(Type::kDestroyed, main.Id()));
}

// Xlib's default report of an X error ends the process from inside Xlib, and SDL puts a
// handler of its own in place at start that ends in that default. Ours says what the
// error was in one line, and the program goes on using the display.
TEST_F(SdlPlatformTest, AnXErrorIsSaidInOneLineAndEndsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Window& window = NewWindow("errors", 50, 50);
  window.Show();
  ASSERT_TRUE(WaitFor(Type::kExposed, window.Id()));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Id()), &info));
  Display* const sdl_display = info.info.x11.display;
  constexpr ::Window kNoSuchWindow = 0x1fffffff;
  EXPECT_EXIT(
      {
        XMapWindow(sdl_display, kNoSuchWindow);
        XSync(sdl_display, False);
        // SDL's wake-up of its wait goes through a connection of its own.
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        platform_->WaitEvent(100);
        window.Present(nullptr, 0, 0, 0);
        std::exit(3);
      },
      testing::ExitedWithCode(3),
      "^[^\n]*: the X server refused request 8\\.0 with BadWindow for resource "
      "0x1fffffff; going on\n$");
}

// Run by the tests below in a process of its own, as the main program reaches its last
// resort: the platform is made, the main window can't be. Ends as the program does.
TEST(LastResortBoxHelper, DISABLED_ShowsTheBox) {
  if (std::getenv("PLATFORM_TEST_SHOW_BOX") == nullptr) GTEST_SKIP();
  ui::Application->SetPlatformFactory(&platform::CreateNativePlatform);
  ui::Application->Initialize();
  ui::ShowLastResortError(*ui::Application,
                          EPlatformError("Cannot create a window: the display refused it"));
  std::exit(1);
}

// The last-resort box of a program of its own, which the test ends one way or another.
class LastResortBoxTest : public SdlPlatformTest {
 protected:
  static constexpr const char* kTitle = "Application Error";

  void TearDown() override {
    if (child_ != 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    SdlPlatformTest::TearDown();
  }

  // Starts the program and waits for its box; 0 when none came.
  ::Window ShowBox() {
    char program[] = "/proc/self/exe";
    char also_disabled[] = "--gtest_also_run_disabled_tests";
    char filter[] = "--gtest_filter=LastResortBoxHelper.DISABLED_ShowsTheBox";
    char* arguments[] = {program, also_disabled, filter, nullptr};
    setenv("PLATFORM_TEST_SHOW_BOX", "1", 1);
    const int spawned = posix_spawn(&child_, program, nullptr, nullptr, arguments, environ);
    unsetenv("PLATFORM_TEST_SHOW_BOX");
    if (spawned != 0) {
      child_ = 0;
      return 0;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    ::Window box = 0;
    while ((box = FindXWindow(kTitle)) == 0 && Clock::now() < deadline) poll(nullptr, 0, 20);
    return box;
  }

  // Waits for the program to end; its wait status, or nothing when it didn't end in time.
  std::optional<int> WaitForTheEnd() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
      poll(nullptr, 0, 20);
    }
    if (ended != child_) return std::nullopt;
    child_ = 0;
    return status;
  }

  pid_t child_ = 0;
};

TEST_F(LastResortBoxTest, IsOursOnTheScreenAndEnterClosesItAndEndsTheProgram) {
  const ::Window box = ShowBox();
  ASSERT_NE(box, 0u) << "no window titled " << kTitle << " appeared";

  // The whole box lies on the screen, and it is ours: it shows the stop sign, which the
  // platform's plain box doesn't draw.
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(x_, box, &attributes), 0);
  const auto [x, y] = Position(box);
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + attributes.width, DisplayWidth(x_, DefaultScreen(x_)));
  EXPECT_LE(y + attributes.height, DisplayHeight(x_, DefaultScreen(x_)));
  // The first frame may still be on its way.
  constexpr std::uint32_t kStopRed = 0xE81123;
  std::vector<std::uint32_t> pixels;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  do {
    poll(nullptr, 0, 20);
    pixels = Screenshot(box, attributes.width, attributes.height);
  } while (std::count(pixels.begin(), pixels.end(), kStopRed) < 100 && Clock::now() < deadline);
  EXPECT_GE(std::count(pixels.begin(), pixels.end(), kStopRed), 100);

  // The box has the keyboard focus: Enter, as a keyboard sends it to the focused window.
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  EXPECT_EQ(focus, box);
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent key{};
    key.xkey.type = type;
    key.xkey.display = x_;
    key.xkey.window = box;
    key.xkey.root = DefaultRootWindow(x_);
    key.xkey.same_screen = True;
    key.xkey.keycode = XKeysymToKeycode(x_, XK_Return);
    key.xkey.time = CurrentTime;
    XSendEvent(x_, box, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
  }
  XFlush(x_);

  const std::optional<int> status = WaitForTheEnd();
  ASSERT_TRUE(status.has_value()) << "Enter did not close the box";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_EQ(FindXWindow(kTitle), 0u);
}

TEST_F(LastResortBoxTest, ASignalEndsTheBoxAndTheProgramWithCodeOne) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    ASSERT_NE(ShowBox(), 0u) << "no window titled " << kTitle << " appeared";
    kill(child_, signal_number);
    const std::optional<int> status = WaitForTheEnd();
    ASSERT_TRUE(status.has_value()) << "the signal did not end the program showing the box";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    // The next round looks for a box of its own.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (FindXWindow(kTitle) != 0 && Clock::now() < deadline) poll(nullptr, 0, 20);
    EXPECT_EQ(FindXWindow(kTitle), 0u);
  }
}

// Closes every socket of the process under its users' feet, as a server that goes away
// at the end of a session does.
void LoseTheDisplay() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) shutdown(fd, SHUT_RDWR);
  }
}

TEST_F(SdlPlatformTest, LosingTheDisplayEndsTheProcessWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NewWindow("lost", 50, 50).Show();
        LoseTheDisplay();
        platform_->WaitEvent(kPatienceMs);
        platform_->Beep();
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
