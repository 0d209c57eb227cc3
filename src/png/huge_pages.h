#pragma once

#include <cstddef>

namespace png {

// Asks the system to back the large buffer at `data` with huge pages where it offers them,
// so that filling it costs a page fault per 2 MiB instead of one per 4 KiB: about 17,000
// faults fewer for an 18-megapixel picture. Buffers under 4 MiB, and systems without
// transparent huge pages, are left as they are.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace png
