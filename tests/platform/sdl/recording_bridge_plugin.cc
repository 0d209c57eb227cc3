// A bridge plugin for the tests of the loader and of the platform's wait: it records the
// program's calls instead of speaking to assistive technology (see recording_bridge.h).

#include <fcntl.h>
#include <unistd.h>

#include "recording_bridge.h"

namespace {

// The bridge most recently made, given out by recording_bridge_last; it is cleared when that
// bridge is destroyed.
RecordingBridge* last = nullptr;

class Recorder final : public RecordingBridge {
 public:
  explicit Recorder(platform::accessibility::BridgeHost* the_host) {
    host = the_host;
    application_name = host->ApplicationName();
    // If the pipe can't be made, both ends are -1, so PrepareWait adds a descriptor that poll
    // ignores.
    if (pipe2(action_pipe, O_CLOEXEC | O_NONBLOCK) != 0) action_pipe[0] = action_pipe[1] = -1;
  }
  ~Recorder() override {
    if (last == this) last = nullptr;
    close(action_pipe[0]);
    close(action_pipe[1]);
  }
  void AddWindow(platform::WindowId id, platform::AccessibleObject* object) override {
    calls.push_back("add " + std::to_string(id));
    window = id;
    root = object;
  }
  void RemoveWindow(platform::WindowId id) override {
    calls.push_back("remove " + std::to_string(id));
    if (id == window) root = nullptr;
  }
  void WindowShown(platform::WindowId id, bool shown) override {
    calls.push_back("shown " + std::to_string(id) + (shown ? " 1" : " 0"));
  }
  void Notify(platform::WindowId id, const platform::AccessibleEvent& event) override {
    calls.push_back("notify " + std::to_string(id) + " " +
                    std::to_string(static_cast<int>(event.type)));
  }
  // Remembers where its descriptor lands in `fds`, so Dispatch can find it in the same vector
  // after poll.
  void PrepareWait(std::vector<pollfd>& fds, int& /*timeout_ms*/) override {
    ++waits;
    first_ = fds.size();
    fds.push_back(pollfd{action_pipe[0], POLLIN, 0});
  }
  bool Dispatch(const std::vector<pollfd>& fds) override {
    // Not its wakeup when its slot is missing or not readable.
    if (first_ >= fds.size() || (fds[first_].revents & POLLIN) == 0) return false;
    char byte = 0;
    // Drains every byte on the non-blocking pipe; each byte is the action's number, except
    // kChangeWithoutAction, which ends the wait without posting.
    while (read(action_pipe[0], &byte, 1) == 1) {
      if (root != nullptr && byte != kChangeWithoutAction) host->PostAction(window, root, byte);
    }
    return true;
  }

 private:
  std::size_t first_ = 0;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) platform::accessibility::Bridge*
dashboard_create_accessibility_bridge(platform::accessibility::BridgeHost* host) {
  // The refused name makes the entry return null, which LoadBridge reports as a failure.
  if (host->ApplicationName() == kRefusedApplication) return nullptr;
  auto* bridge = new Recorder(host);
  last = bridge;
  return bridge;
}

__attribute__((visibility("default"))) RecordingBridge* recording_bridge_last() { return last; }
}
