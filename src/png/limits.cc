#include <algorithm>

#include "png/decoder.h"

#if defined(_WIN32)
#include "base/windows_api.h"
#else
#include <unistd.h>
#endif

namespace png {

namespace {

// The machine's physical memory in bytes, or 0 when the system won't tell.
std::uint64_t PhysicalMemory() {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status) == 0) return 0;
  return status.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
#endif
}

}  // namespace

std::uint64_t MaxPictureBytes() {
  // A picture may take a quarter of the physical memory, so that loading one never pushes
  // the machine into swapping, and never more than the hard cap, which is far beyond any
  // picture this application shows. When the system doesn't say, the cap alone applies.
  static const std::uint64_t bound = [] {
    const std::uint64_t physical = PhysicalMemory();
    return physical == 0 ? kMaxPictureBytes : std::min(kMaxPictureBytes, physical / 4);
  }();
  return bound;
}

std::uint64_t MaxSourceBytes() { return kSourceBytesPerPictureByte * MaxPictureBytes(); }

}  // namespace png
