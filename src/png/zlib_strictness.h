#pragma once

#include <cstdint>
#include <span>

namespace png {

// Whether zlib's inflate accepts the header and every block of `zlib_stream` up to its final
// block. libdeflate, which inflates pictures all at once, takes some streams that zlib refuses
// (a dynamic block declaring more than 286 literal/length or 30 distance codes, for one), and
// the reader must refuse exactly what its streaming way refuses. Walks the blocks without
// producing output; false for anything zlib would refuse, and wherever the stream ends first.
bool ZlibAcceptsBlocks(std::span<const std::uint8_t> zlib_stream);

}  // namespace png
