/*
 * Finds and loads the accessibility bridge plugin. PluginPath answers a test path when one was
 * set; otherwise it takes the installed place beside the executable, or the build tree's when the
 * executable lies in the build directory and nothing is installed there. LoadBridge opens that
 * file, looks up the plugin's entry point and calls it with the host, filling `error` on each
 * failure.
 */
#include "platform/sdl/accessibility/bridge_loader.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform::accessibility {
namespace {

// A function-local static, so the test path exists before any call; empty means no test plugin.
std::string& PluginForTests() {
  static std::string path;
  return path;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

std::string PluginPath(const std::string& executable, const std::string& plugin_dir_from_bindir,
                       const std::string& build_dir, const std::string& build_plugin_dir) {
  const std::size_t slash = executable.rfind('/');
  // Only an absolute path with a slash has a directory: "/usr/bin/dashboard" gives "/usr/bin",
  // while "dashboard" or "" answer empty.
  if (executable.empty() || executable.front() != '/' || slash == std::string::npos) return {};
  const std::string directory = executable.substr(0, slash);
  const std::string installed = directory + '/' + plugin_dir_from_bindir + '/' + kPluginFileName;
  // The character after the prefix must be '/': build_dir "/home/b" does not claim
  // "/home/build/x", whose next character is 'u'.
  const bool in_build_tree = !build_dir.empty() && executable.size() > build_dir.size() &&
                             executable.compare(0, build_dir.size(), build_dir) == 0 &&
                             executable[build_dir.size()] == '/';
  // An installed plugin wins even inside the build tree.
  if (in_build_tree && !Exists(installed)) return build_plugin_dir + '/' + kPluginFileName;
  return installed;
}

std::string PluginPath(const std::string& executable) {
  if (!PluginForTests().empty()) return PluginForTests();
  return PluginPath(executable, DASHBOARD_PLUGIN_DIR_FROM_BINDIR, DASHBOARD_BUILD_DIR,
                    DASHBOARD_BUILD_PLUGIN_DIR);
}

void UsePluginForTests(const std::string& path) { PluginForTests() = path; }

std::unique_ptr<Bridge> LoadBridge(const std::string& path, BridgeHost& host, std::string& error) {
  if (path.empty()) {
    error = "the program's own path is unknown";
    return nullptr;
  }
  // Only a full path: dlopen searches no directory for it. Local, so that the plugin's
  // libraries never stand in for the program's own symbols.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    // dlerror may answer null, hence the fallback message.
    error = reason != nullptr ? reason : "cannot load " + path;
    return nullptr;
  }
  const auto create = reinterpret_cast<DashboardCreateBridge>(
      dlsym(library, "dashboard_create_accessibility_bridge"));
  if (create == nullptr) {
    error = path + " is no accessibility plugin of this program";
    // Nothing of it has run but its libraries' own start; it can go.
    dlclose(library);
    return nullptr;
  }
  // The unique_ptr owns what the plugin's entry point returns.
  std::unique_ptr<Bridge> bridge(create(&host));
  if (bridge == nullptr) error = "the accessibility bridge could not start";
  return bridge;
}

}  // namespace platform::accessibility
