#include "base/standard_error.h"

#include <cstdio>

namespace base {

// C's stream rather than std::cerr: iostreams would be set up at every start for these
// few reports, at a cost in time and memory before the first frame.
void WriteToStandardError(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stderr);
  std::fflush(stderr);
}

}  // namespace base
