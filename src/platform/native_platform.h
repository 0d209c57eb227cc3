#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

// The real platform of the system the program is built for: SDL2 on Linux, Win32 on
// Windows. Throws EPlatformError when there is no display.
std::unique_ptr<Platform> CreateNativePlatform();

}  // namespace platform
