#include <memory>

#include "platform/sdl/desktop.h"

namespace platform {

// Built without X11 no desktop of ours serves any driver; SDL's own behaviour stays.
std::unique_ptr<Desktop> PrepareDesktop(std::string_view /*requested_driver*/) {
  return std::make_unique<NullDesktop>();
}

}  // namespace platform
