#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "platform/accessible.h"
#include "platform/platform.h"

// The meeting point of the program and its accessibility bridge. The bridge speaks to the
// desktop's assistive technology (AT-SPI2 over D-Bus, through ATK and the at-spi2-atk
// bridge) and lives in a plugin that the program loads only once the session says that
// assistive technology is on, so that a program nobody listens to loads none of those
// libraries. Everything runs on the program's one thread: the bridge's connections are
// served from the program's own wait for events.

namespace platform::accessibility {

// What the bridge needs of the program. Implemented by the platform.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  // The application's name for assistive technology.
  virtual std::string ApplicationName() const = 0;
  // Where the window's inner area lies on the screen, in pixels; false when unknown.
  virtual bool InnerOrigin(WindowId window, int& x, int& y) const = 0;
  // A tool asked for an action of an object of `window`: queued, and delivered to the
  // application as Event::AccessibleAction from its loop after the tool has its answer.
  // Called only from Bridge::Dispatch, after which the loop looks at its queue before it
  // waits again.
  virtual void PostAction(WindowId window, AccessibleObject* object, int action) = 0;
};

// The bridge, made by the plugin.
class Bridge {
 public:
  virtual ~Bridge() = default;

  // The windows and their trees: added when a window gets its tree, removed before the
  // tree goes; `root` is the window's own object.
  virtual void AddWindow(WindowId window, AccessibleObject* root) = 0;
  virtual void RemoveWindow(WindowId window) = 0;
  // The window was shown or hidden (its tree's showing state follows).
  virtual void WindowShown(WindowId window, bool shown) = 0;
  virtual void Notify(WindowId window, const AccessibleEvent& event) = 0;

  // The loop's wait: before it, the bridge adds the descriptors it needs watched to `fds`
  // and may shorten `timeout_ms` (negative: none) to a deadline of its own; after it,
  // Dispatch serves what arrived, reading the same entries' revents. Dispatch may call
  // into the trees (on this thread) and the host. It returns whether it served anything:
  // a tool's request may have changed what the windows show, and the loop then ends its
  // wait so that the application paints it and announces it.
  virtual void PrepareWait(std::vector<pollfd>& fds, int& timeout_ms) = 0;
  virtual bool Dispatch(const std::vector<pollfd>& fds) = 0;
};

}  // namespace platform::accessibility

// The plugin's one entry point, looked up by this name after loading it: makes the bridge
// and connects it to the accessibility bus. Null when it can't (no bus, a missing
// library); the program then runs on without it. `host` outlives the bridge.
extern "C" {
using DashboardCreateBridge =
    platform::accessibility::Bridge* (*)(platform::accessibility::BridgeHost* host);
platform::accessibility::Bridge* dashboard_create_accessibility_bridge(
    platform::accessibility::BridgeHost* host);
}
