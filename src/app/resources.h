#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/exception.h"

namespace app {

// A named block of data compiled into the executable.
struct ResourceEntry {
  const char* name;
  std::span<const std::uint8_t> data;
};

// The executable's resource table, generated at build time.
extern const ResourceEntry kResources[];
extern const std::size_t kResourceCount;

class EResNotFound : public base::Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EResNotFound"; }
};

// The resource of that name; throws EResNotFound when there is none.
std::span<const std::uint8_t> FindResource(std::string_view name);

}  // namespace app
