#pragma once

#include <atk/atk.h>
#include <glib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/accessibility/bridge.h"

namespace platform::accessibility {

// The bridge on ATK: each window's tree is shown to ATK as objects made on demand, and
// at-spi2-atk carries them to the accessibility bus. ATK keeps its root in a process-wide
// table, so there is at most one of these at a time.
class AtkBridge final : public Bridge {
 public:
  explicit AtkBridge(BridgeHost* host);
  ~AtkBridge() override;
  AtkBridge(const AtkBridge&) = delete;
  AtkBridge& operator=(const AtkBridge&) = delete;

  // Connects to the accessibility bus; false when that fails.
  bool Start();

  void AddWindow(WindowId window, AccessibleObject* root) override;
  void RemoveWindow(WindowId window) override;
  void WindowShown(WindowId window, bool shown) override;
  void Notify(WindowId window, const AccessibleEvent& event) override;
  void PrepareWait(std::vector<pollfd>& fds, int& timeout_ms) override;
  bool Dispatch(const std::vector<pollfd>& fds) override;

  // For the ATK objects.
  BridgeHost* host() const { return host_; }
  AtkObject* application() const { return application_; }
  int WindowCount() const { return static_cast<int>(order_.size()); }
  // The window's own object; null for an index out of range.
  AtkObject* WindowObject(int index);
  int WindowIndex(WindowId window) const;
  // The ATK object of `object` (made on first use), owned by the bridge; null for a window
  // the bridge doesn't know.
  AtkObject* Wrap(WindowId window, AccessibleObject* object);

  static AtkBridge* current() { return current_; }

 private:
  struct WindowEntry {
    AccessibleObject* root = nullptr;
    // Every object made for this tree so far, each holding one reference.
    std::unordered_map<AccessibleObject*, AtkObject*> objects;
    AtkObject* focused = nullptr;
  };

  void SetFocus(WindowEntry& entry, AtkObject* focused);
  void AnnounceChildren(WindowId window, AtkObject* parent);

  static AtkBridge* current_;
  BridgeHost* host_;
  AtkObject* application_ = nullptr;
  bool started_ = false;
  std::unordered_map<WindowId, WindowEntry> windows_;
  std::vector<WindowId> order_;
  // The object last announced as having the focus, in whichever window.
  AtkObject* focus_ = nullptr;

  // The loop's state between PrepareWait and Dispatch.
  GMainContext* context_ = nullptr;
  bool acquired_ = false;
  bool prepared_ = false;
  gint max_priority_ = 0;
  std::vector<GPollFD> gfds_;
  std::size_t first_fd_ = 0;
};

}  // namespace platform::accessibility
