// Where the accessibility plugin is looked for, and what loading it gives, with the tests'
// own recording plugin in place of the real one.

#include "platform/sdl/accessibility/bridge_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "recording_bridge.h"

namespace platform::accessibility {
namespace {

class NamedHost final : public BridgeHost {
 public:
  explicit NamedHost(std::string name) : name_(std::move(name)) {}
  std::string ApplicationName() const override { return name_; }
  bool InnerOrigin(WindowId /*window*/, int& x, int& y) const override {
    x = y = 0;
    return false;
  }
  void PostAction(WindowId /*window*/, AccessibleObject* /*object*/, int /*action*/) override {}

 private:
  std::string name_;
};

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/bridge-loader-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  void Touch(const std::string& relative) const {
    std::filesystem::create_directories(
        std::filesystem::path(path_ + '/' + relative).parent_path());
    std::ofstream(path_ + '/' + relative) << "x";
  }

 private:
  std::string path_;
};

TEST(PluginPathTest, FollowsTheRuleFromTheProgramsOwnPlace) {
  ScratchDir scratch;
  const std::string build = scratch.path() + "/build";
  const std::string build_plugins = build + "/lib/dashboard";
  // An installation staged inside the build tree, which has its plugin beside it.
  scratch.Touch("build/stage/usr/bin/dashboard");
  scratch.Touch("build/stage/usr/lib/dashboard/libdashboard-accessibility.so");
  struct Case {
    std::string executable;
    std::string expected;
  } cases[] = {
      // Installed: beside the program, whatever the prefix; nothing is checked there.
      {"/usr/bin/dashboard", "/usr/bin/../lib/dashboard/libdashboard-accessibility.so"},
      {"/opt/d/bin/dashboard", "/opt/d/bin/../lib/dashboard/libdashboard-accessibility.so"},
      // Run from the build tree, where nothing lies at the installed place.
      {build + "/src/app/dashboard", build_plugins + "/libdashboard-accessibility.so"},
      // Installed into the build tree, and so with its own plugin.
      {build + "/stage/usr/bin/dashboard",
       build + "/stage/usr/bin/../lib/dashboard/libdashboard-accessibility.so"},
      // A folder whose name only begins like the build tree's is not in it.
      {build + "-other/bin/dashboard",
       build + "-other/bin/../lib/dashboard/libdashboard-accessibility.so"},
      // No full path, no plugin: nothing is looked up in a search path.
      {"dashboard", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PluginPath(c.executable, "../lib/dashboard", build, build_plugins), c.expected)
        << c.executable;
  }
}

TEST(LoadBridgeTest, MakesThePluginsBridgeForTheHost) {
  NamedHost host("Form2 app");
  std::string error;
  std::unique_ptr<Bridge> bridge = LoadBridge(RECORDING_PLUGIN, host, error);
  ASSERT_NE(bridge, nullptr) << error;
  const auto* recording = static_cast<RecordingBridge*>(bridge.get());
  EXPECT_EQ(recording->host, &host);
  EXPECT_EQ(recording->application_name, "Form2 app");
}

TEST(LoadBridgeTest, SaysWhyThereIsNoBridge) {
  ScratchDir scratch;
  scratch.Touch("text.so");
  NamedHost host("app");
  NamedHost refused(kRefusedApplication);
  struct Case {
    const char* what;
    std::string path;
    BridgeHost* host;
  } cases[] = {
      {"no file", scratch.path() + "/missing.so", &host},
      {"no library", scratch.path() + "/text.so", &host},
      {"no entry point", NOT_A_PLUGIN, &host},
      {"the entry makes none", RECORDING_PLUGIN, &refused},
      {"no path", "", &host},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LoadBridge(c.path, *c.host, error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace platform::accessibility
