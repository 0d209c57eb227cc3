#pragma once

#include <memory>
#include <string>

#include "platform/sdl/accessibility/bridge.h"

// Finding and loading the accessibility bridge plugin (see bridge.h).
//
// The plugin's place is fixed when the program is built, relative to the program itself,
// so that no setting of the user's, the environment's included, can make the program load
// another library in its place:
//
//   <the executable's directory>/<DASHBOARD_PLUGIN_DIR_FROM_BINDIR>/libdashboard-accessibility.so
//
// where DASHBOARD_PLUGIN_DIR_FROM_BINDIR is the way from the installed programs' directory
// to the installed plugin's: `lib/<multiarch>/dashboard` where the system names its
// architecture's library folder (Debian: lib/x86_64-linux-gnu/dashboard), else
// `<libdir>/dashboard` (libdir as GNUInstallDirs names it), e.g.
// /usr/bin/../lib/x86_64-linux-gnu/dashboard/libdashboard-accessibility.so. A program run
// from inside its build tree, where no plugin lies there, takes the build tree's plugin
// instead: <build directory>/lib/dashboard/libdashboard-accessibility.so, where the build
// puts it (the target dashboard_accessibility; see src/platform/CMakeLists.txt).

namespace platform::accessibility {

inline constexpr char kPluginFileName[] = "libdashboard-accessibility.so";

// Where the plugin is for the program at `executable` (its full path, links resolved),
// by the rule above: `plugin_dir_from_bindir` relative to the executable's directory, or
// `build_plugin_dir` when the executable lies inside `build_dir` and the first has no
// plugin. Empty when `executable` is no full path.
std::string PluginPath(const std::string& executable, const std::string& plugin_dir_from_bindir,
                       const std::string& build_dir, const std::string& build_plugin_dir);
// The same with this build's places; a plugin set by UsePluginForTests comes first.
std::string PluginPath(const std::string& executable);

// Makes PluginPath answer `path`, for tests of the platform with a plugin of their own.
void UsePluginForTests(const std::string& path);

// Loads the plugin at `path` and makes its bridge for `host`. Null when the plugin can't
// be loaded, lacks the entry point, or makes no bridge; `error` says why then. A loaded
// plugin stays loaded until the process ends, whatever happens to its bridge: the
// libraries it brings (GLib's among them) can't be unloaded safely.
std::unique_ptr<Bridge> LoadBridge(const std::string& path, BridgeHost& host, std::string& error);

}  // namespace platform::accessibility
