/*
 * Tells whether SDL's driver request, a comma-separated list of names, may start a given driver.
 */
#include "platform/sdl/desktop.h"

#include "base/ascii.h"

namespace platform {

bool MayStartDriver(std::string_view requested, std::string_view driver) {
  if (requested.empty()) return true;
  // With `<=`, a trailing comma's empty entry is compared too; "x11,wayland" with "wayland"
  // matches on the second entry.
  for (std::size_t start = 0; start <= requested.size();) {
    std::size_t end = requested.find(',', start);
    if (end == std::string_view::npos) end = requested.size();
    // SDL compares the names without regard to case.
    if (base::EqualsIgnoringAsciiCase(requested.substr(start, end - start), driver)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace platform
