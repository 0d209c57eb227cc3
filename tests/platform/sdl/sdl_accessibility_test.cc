// The SDL platform and assistive technology on a real X server (a private Xvfb, see
// tests/platform/run_with_xvfb.sh) and a private session bus with a stand-in for the
// accessibility bus's launcher (fake_session_bus.h). The bridge is the tests' recording
// plugin (recording_bridge.h). Each test runs in a process of its own: a loaded plugin stays
// loaded.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "fake_session_bus.h"
#include "platform/sdl/accessibility/bridge_loader.h"
#include "platform/sdl/sdl_platform.h"
#include "recording_bridge.h"

namespace platform {
namespace {

using platform::testing::FakeLauncher;
using platform::testing::FakeSessionBus;
using Clock = std::chrono::steady_clock;

constexpr int kPatienceMs = 5000;

// A window's own object, with no controls.
class WindowObject final : public AccessibleObject {
 public:
  AccessibleRole Role() const override { return AccessibleRole::kFrame; }
  std::string Name() const override { return "Form2"; }
  std::uint32_t States() const override { return accessible_state::kEnabled; }
  AccessibleRect Bounds() const override { return {0, 0, 80, 60}; }
  AccessibleObject* Parent() const override { return nullptr; }
};

// Whether a file whose path holds `part` is mapped into this process.
bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// The sockets this process holds.
int SocketCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++count;
  }
  return count;
}

RecordingBridge* Recording() {
  void* plugin = dlopen(RECORDING_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
  if (plugin == nullptr) return nullptr;
  auto last = reinterpret_cast<RecordingBridge* (*)()>(dlsym(plugin, "recording_bridge_last"));
  RecordingBridge* bridge = last != nullptr ? last() : nullptr;
  dlclose(plugin);
  return bridge;
}

bool Recorded(const std::string& call) {
  const RecordingBridge* bridge = Recording();
  return bridge != nullptr &&
         std::find(bridge->calls.begin(), bridge->calls.end(), call) != bridge->calls.end();
}

class SdlAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    std::string error;
    if (!bus_.Start(error)) GTEST_SKIP() << error;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
    unsetenv("NO_AT_BRIDGE");
    accessibility::UsePluginForTests(RECORDING_PLUGIN);
  }

  void StartPlatform() {
    platform_ = std::make_unique<SdlPlatform>();
    platform_->SetApplicationName("dashboard test");
  }

  Window& NewWindow(const std::string& title) {
    WindowOptions options;
    options.title = title;
    options.width = 80;
    options.height = 60;
    windows_.push_back(platform_->CreateWindow(options));
    return *windows_.back();
  }

  void TearDown() override {
    windows_.clear();
    platform_.reset();
  }

  // Takes events until `done`; whether it came within the patience.
  bool ServeUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      platform_->WaitEvent(50);
    }
    return true;
  }

  // Starts the platform with assistive technology on, shows a window titled `title` with
  // `root_` as its tree, and serves the loop until the bridge is loaded and has settled.
  // `bridge`: the recording bridge, or null when it never loaded.
  Window& StartWithBridge(const std::string& title, RecordingBridge*& bridge) {
    bridge = nullptr;
    const bool started = launcher_.Start(bus_.address(), true, true);
    StartPlatform();
    Window& window = NewWindow(title);
    window.SetAccessibleRoot(&root_);
    window.Show();
    if (started && ServeUntil([&] { return platform_->AccessibilityLoaded(); })) {
      ServeFor(200);
      bridge = Recording();
    }
    return window;
  }

  // Takes the events of `ms`.
  void ServeFor(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) platform_->WaitEvent(20);
  }

  FakeSessionBus bus_;
  FakeLauncher launcher_;
  std::unique_ptr<SdlPlatform> platform_;
  std::vector<std::unique_ptr<Window>> windows_;
  WindowObject root_;
  WindowObject other_root_;
};

TEST_F(SdlAccessibilityTest, WhileOffNothingIsLoaded) {
  ASSERT_TRUE(launcher_.Start(bus_.address(), false, false));
  StartPlatform();
  Window& window = NewWindow("off");
  window.SetAccessibleRoot(&root_);
  window.Show();
  ASSERT_TRUE(ServeUntil([&] { return launcher_.Answers() >= 1; }));
  // The answer is on its way to the program; it has time to act on it.
  ServeFor(300);
  EXPECT_FALSE(platform_->AccessibilityLoaded());
  EXPECT_FALSE(Mapped(RECORDING_PLUGIN));
  EXPECT_FALSE(Mapped("libatk"));
  EXPECT_FALSE(Mapped("libatspi"));
  EXPECT_FALSE(Mapped("libdashboard-accessibility"));
}

TEST_F(SdlAccessibilityTest, OnAtTheStartLoadsTheBridgeAndGivesItEveryTree) {
  ASSERT_TRUE(launcher_.Start(bus_.address(), true, false));
  StartPlatform();
  Window& shown = NewWindow("shown");
  Window& hidden = NewWindow("hidden");
  Window& without_tree = NewWindow("without a tree");
  shown.SetAccessibleRoot(&root_);
  hidden.SetAccessibleRoot(&other_root_);
  shown.Show();
  without_tree.Show();
  // News from before the bridge has nobody to reach.
  shown.NotifyAccessible(AccessibleEvent{});
  ASSERT_TRUE(ServeUntil([&] { return platform_->AccessibilityLoaded(); }));
  EXPECT_TRUE(Mapped(RECORDING_PLUGIN));
  RecordingBridge* bridge = Recording();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->application_name, "dashboard test");
  const std::string a = std::to_string(shown.Id());
  const std::string b = std::to_string(hidden.Id());
  const std::string c = std::to_string(without_tree.Id());
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"add " + a, "shown " + a + " 1", "add " + b}));

  // From now on the bridge hears of everything.
  bridge->calls.clear();
  AccessibleEvent focus;
  focus.type = AccessibleEvent::Type::kFocusChanged;
  shown.NotifyAccessible(focus);
  hidden.Show();
  shown.Hide();
  without_tree.SetAccessibleRoot(&other_root_);
  shown.SetAccessibleRoot(nullptr);
  windows_.erase(windows_.begin() + 1);  // the hidden one, shown since
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{
                               "notify " + a + " 0", "shown " + b + " 1", "shown " + a + " 0",
                               "add " + c, "shown " + c + " 1", "remove " + a, "remove " + b}));
}

TEST_F(SdlAccessibilityTest, TurnedOnWhileRunningLoadsTheBridge) {
  ASSERT_TRUE(launcher_.Start(bus_.address(), false, false));
  StartPlatform();
  Window& window = NewWindow("later");
  window.SetAccessibleRoot(&root_);
  window.Show();
  ASSERT_TRUE(ServeUntil([&] { return launcher_.Answers() >= 1; }));
  ServeFor(100);
  ASSERT_FALSE(platform_->AccessibilityLoaded());
  launcher_.TurnOn(/*screen_reader=*/true);
  ASSERT_TRUE(ServeUntil([&] { return platform_->AccessibilityLoaded(); }));
  EXPECT_TRUE(Recorded("add " + std::to_string(window.Id())));
  EXPECT_TRUE(Recorded("shown " + std::to_string(window.Id()) + " 1"));
}

TEST_F(SdlAccessibilityTest, TheBridgesConnectionsAreServedAndItsActionsArriveAsEvents) {
  RecordingBridge* bridge = nullptr;
  Window& window = StartWithBridge("actions", bridge);
  ASSERT_NE(bridge, nullptr);
  // A tool's request arrives on the bridge's descriptor while the program sleeps.
  const char action = 3;
  ASSERT_EQ(write(bridge->action_pipe[1], &action, 1), 1);
  std::optional<Event> event;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(kPatienceMs)) {
    event = platform_->WaitEvent(kPatienceMs);
    if (event && event->type == Event::Type::kAccessibleAction) break;
  }
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Event::Type::kAccessibleAction);
  EXPECT_EQ(event->window, window.Id());
  EXPECT_EQ(event->accessible, &root_);
  EXPECT_EQ(event->action, 3);

  // The host places the window's inner area on the screen, as SDL does.
  int x = -1;
  int y = -1;
  ASSERT_TRUE(bridge->host->InnerOrigin(window.Id(), x, y));
  int sdl_x = 0;
  int sdl_y = 0;
  SDL_GetWindowPosition(SDL_GetWindowFromID(window.Id()), &sdl_x, &sdl_y);
  EXPECT_EQ(x, sdl_x);
  EXPECT_EQ(y, sdl_y);
  EXPECT_FALSE(bridge->host->InnerOrigin(window.Id() + 100, x, y));

  // An action still queued for a tree that goes is dropped with it: the object it names
  // may be gone.
  bridge->host->PostAction(window.Id(), &root_, 1);
  window.SetAccessibleRoot(&other_root_);
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) {
    event = platform_->WaitEvent(50);
    EXPECT_FALSE(event && event->type == Event::Type::kAccessibleAction);
  }
}

TEST_F(SdlAccessibilityTest, AToolsRequestEndsTheWaitSoThatItsChangeIsPainted) {
  RecordingBridge* bridge = nullptr;
  StartWithBridge("change", bridge);
  ASSERT_NE(bridge, nullptr);
  // A request that changes a window without an event of its own (a value set by a tool)
  // must still hand control back to the application, which paints after each wait.
  ASSERT_EQ(write(bridge->action_pipe[1], &kChangeWithoutAction, 1), 1);
  // Events of the window may come first; the wait that serves the request ends empty, long
  // long before its time is up.
  const auto start = Clock::now();
  while (platform_->WaitEvent(30'000).has_value()) {
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(15)) << "the wait went on after the request";
}

TEST_F(SdlAccessibilityTest, WithoutASessionBusNoConnectionIsTried) {
  char pattern[] = "/tmp/sdl-accessibility-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", pattern, 1);
  StartPlatform();
  Window& window = NewWindow("no bus");
  window.SetAccessibleRoot(&root_);
  window.Show();
  const int sockets = SocketCount();
  ServeFor(300);
  EXPECT_EQ(SocketCount(), sockets);
  EXPECT_FALSE(platform_->AccessibilityLoaded());
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace platform
