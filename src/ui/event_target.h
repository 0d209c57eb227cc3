#pragma once

#include "platform/platform.h"

namespace ui {

// A top-level window of ours as the event loop sees it: the application hands it the
// events addressed to its platform window and asks it to paint when the queue is empty.
class EventTarget {
 public:
  virtual ~EventTarget() = default;
  virtual platform::WindowId TargetWindowId() const = 0;
  virtual void HandleEvent(const platform::Event& event) = 0;
  // Paints what was marked since the last paint and presents it; does nothing when
  // nothing was marked.
  virtual void PaintIfDirty() = 0;
};

}  // namespace ui
