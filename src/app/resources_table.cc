/*
 * Finds a resource by scanning kResources in table order, throwing EResNotFound when no name
 * matches.
 */
#include "app/resources.h"

namespace app {

std::span<const std::uint8_t> FindResource(std::string_view name) {
  for (std::size_t i = 0; i < kResourceCount; ++i) {
    // When two entries share a name, the earlier one is returned.
    if (name == kResources[i].name) return kResources[i].data;
  }
  throw EResNotFound("Resource " + std::string(name) + " not found");
}

}  // namespace app
