// The watch for assistive technology being turned on, against a private session bus and a
// stand-in for the accessibility bus's launcher (fake_session_bus.h).

#include "platform/sdl/accessibility/status_watch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "fake_session_bus.h"
#include "scoped_env.h"

namespace platform::accessibility {
namespace {

using platform::testing::FakeLauncher;
using platform::testing::FakeSessionBus;
using Clock = std::chrono::steady_clock;

// Default limit for Serve, in milliseconds; each wait that is expected to succeed gets this long
// before the test gives up.
constexpr int kPatienceMs = 5000;

using test_support::ScopedEnv;

// Serves the watch as the program's wait does until `done` or `ms` pass; whether `done`.
bool Serve(StatusWatch& watch, const std::function<bool()>& done, int ms = kPatienceMs) {
  // The deadline is fixed once, so time spent in Dispatch counts against the same budget rather
  // than restarting it on each pass.
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Returns false only on running out of time; a `done` that is already true returns true
    // without preparing any wait.
    if (left <= 0) return false;
    std::vector<pollfd> fds;
    // The remaining time is the starting timeout, and PrepareWait takes it by reference, so it can
    // change it before poll uses it.
    int timeout = static_cast<int>(left);
    watch.PrepareWait(fds, timeout);
    // poll's result is ignored: Dispatch runs after every wake, whether it came from a ready
    // descriptor or from the timeout.
    poll(fds.data(), fds.size(), timeout);
    watch.Dispatch(fds);
  }
  return true;
}

class StatusWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Skips rather than fails every test in this fixture when the private bus can't start,
    // printing the reason Start gave.
    if (!bus_.Start(error)) GTEST_SKIP() << error;
  }

  std::unique_ptr<StatusWatch> Watch() {
    std::unique_ptr<StatusWatch> watch = StatusWatch::Start(bus_.address());
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_NE(watch, nullptr);
    return watch;
  }

  FakeSessionBus bus_;
};

TEST_F(StatusWatchTest, StaysOffWhileTheSessionSaysOff) {
  FakeLauncher launcher;
  ASSERT_TRUE(launcher.Start(bus_.address(), false, false));
  auto watch = Watch();
  // Waits for the first answer so the following check starts from a watch that has already heard
  // the launcher's state.
  ASSERT_TRUE(Serve(*watch, [&] { return watch->Answers() == 1; }));
  // Serve returning false here means Enabled stayed false for the whole 300 ms window.
  EXPECT_FALSE(Serve(
      *watch, [&] { return watch->Enabled(); }, 300));
  EXPECT_TRUE(watch->Connected());
}

TEST_F(StatusWatchTest, IsOnWhenEitherPropertyIsOnAtTheStart) {
  const struct {
    bool is_enabled;
    bool screen_reader;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    FakeLauncher launcher;
    ASSERT_TRUE(launcher.Start(bus_.address(), c.is_enabled, c.screen_reader));
    auto watch = Watch();
    EXPECT_TRUE(Serve(*watch, [&] { return watch->Enabled(); }))
        << c.is_enabled << " " << c.screen_reader;
  }
}

TEST_F(StatusWatchTest, TurnsOnWhenTheSessionTurnsItOnLater) {
  // Each pass starts a fresh launcher and watch, so a change made in one pass can't carry into the
  // next.
  for (const char* how : {"IsEnabled", "ScreenReaderEnabled", "named only"}) {
    FakeLauncher launcher;
    ASSERT_TRUE(launcher.Start(bus_.address(), false, false));
    auto watch = Watch();
    ASSERT_TRUE(Serve(*watch, [&] { return watch->Answers() == 1; })) << how;
    ASSERT_FALSE(watch->Enabled());
    // The third way calls TurnOnNamingOnly; the other two call TurnOn, passing true only for
    // ScreenReaderEnabled.
    if (std::string(how) == "named only") {
      launcher.TurnOnNamingOnly();
    } else {
      launcher.TurnOn(std::string(how) == "ScreenReaderEnabled");
    }
    EXPECT_TRUE(Serve(*watch, [&] { return watch->Enabled(); })) << how;
  }
}

TEST_F(StatusWatchTest, NeverStartsTheLauncherButNoticesWhenItStarts) {
  auto watch = Watch();
  // No launcher: the bus says so, and would have started one for a question that let it.
  ASSERT_TRUE(Serve(*watch, [&] { return watch->Answers() == 1; }));
  EXPECT_FALSE(watch->Enabled());
  // The question the watch asked did not make the bus activate the launcher.
  EXPECT_FALSE(bus_.Activated());
  FakeLauncher launcher;
  ASSERT_TRUE(launcher.Start(bus_.address(), true, false));
  EXPECT_TRUE(Serve(*watch, [&] { return watch->Enabled(); }));
  // The launcher started on its own is seen, and still nothing was activated on the watch's
  // behalf.
  EXPECT_FALSE(bus_.Activated());
}

TEST_F(StatusWatchTest, AnErrorOrALostBusLeavesItOffQuietly) {
  FakeLauncher launcher;
  // Both properties are on, but the launcher answers with an error, so the one answer counted must
  // leave the watch off.
  ASSERT_TRUE(launcher.Start(bus_.address(), true, true, FakeLauncher::Answer::kError));
  auto watch = Watch();
  ASSERT_TRUE(Serve(*watch, [&] { return watch->Answers() == 1; }));
  EXPECT_FALSE(watch->Enabled());
  bus_.Stop();
  // Stopping the bus has to show up as Connected turning false through ordinary serving, not
  // through an error from Serve.
  EXPECT_TRUE(Serve(*watch, [&] { return !watch->Connected(); }));
  // Served on, a closed watch waits on nothing.
  std::vector<pollfd> fds;
  // With -1, poll would wait forever; the checks below show PrepareWait adds no descriptors and
  // leaves the timeout at -1.
  int timeout = -1;
  watch->PrepareWait(fds, timeout);
  EXPECT_TRUE(fds.empty());
  EXPECT_EQ(timeout, -1);
}

TEST(StatusWatchAddressTest, TakesTheSessionsBusOnlyWhereThereIsOne) {
  char pattern[] = "/tmp/status-watch-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The space in this name makes the expected address below carry it as %20.
  const std::string with_bus = std::string(pattern) + "/with bus";
  const std::string without_bus = std::string(pattern) + "/without";
  std::filesystem::create_directories(with_bus);
  std::filesystem::create_directories(without_bus);
  // The user's bus socket, as systemd's user session keeps it.
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un socket_address{};
  socket_address.sun_family = AF_UNIX;
  const std::string socket_path = with_bus + "/bus";
  // The zeroed struct and the size minus one keep sun_path terminated.
  std::strncpy(socket_address.sun_path, socket_path.c_str(), sizeof(socket_address.sun_path) - 1);
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&socket_address), sizeof(socket_address)),
            0);
  // A plain file named bus is no bus.
  std::ofstream(without_bus + "/bus") << "x";

  // Each case sets the three variables and gives the address expected, or nullopt where none
  // should be taken.
  const struct {
    const char* address;
    std::string runtime_dir;
    const char* no_at_bridge;
    std::optional<std::string> expected;
  } cases[] = {
      {"unix:path=/run/user/1000/bus", without_bus, nullptr, "unix:path=/run/user/1000/bus"},
      {nullptr, with_bus, nullptr, "unix:path=" + std::string(pattern) + "/with%20bus/bus"},
      {nullptr, without_bus, nullptr, std::nullopt},
      {nullptr, "", nullptr, std::nullopt},
      {"", "", nullptr, std::nullopt},
      {"autolaunch:", with_bus, nullptr, std::nullopt},
      {"unix:path=/nowhere;autolaunch:scope=user", with_bus, nullptr, std::nullopt},
      {"unix:path=/run/user/1000/bus", with_bus, "1", std::nullopt},
      {"unix:path=/run/user/1000/bus", with_bus, "0", "unix:path=/run/user/1000/bus"},
  };
  for (const auto& c : cases) {
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
    // An empty runtime_dir stands for XDG_RUNTIME_DIR being unset, not set to an empty string.
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime_dir.empty() ? nullptr : c.runtime_dir.c_str());
    ScopedEnv refused("NO_AT_BRIDGE", c.no_at_bridge);
    EXPECT_EQ(StatusWatch::SessionBusAddress(), c.expected)
        << (c.address ? c.address : "-") << " " << c.runtime_dir << " "
        << (c.no_at_bridge ? c.no_at_bridge : "-");
    // Wherever no address is found, StartForSession must give no watch at all.
    if (!c.expected.has_value()) {
      EXPECT_EQ(StatusWatch::StartForSession(), nullptr);
    }
  }
  // The socket and the temporary tree are removed only here, after every case has run.
  close(socket_fd);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace platform::accessibility
