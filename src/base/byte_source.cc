/*
 * Copies what is left of the block, up to `size` bytes, and moves past it; at the end it copies
 * nothing and returns 0.
 */
#include "base/byte_source.h"

#include <algorithm>
#include <cstring>

namespace base {

std::size_t MemorySource::Read(std::uint8_t* buffer, std::size_t size) {
  const std::size_t count = std::min(size, data_.size() - position_);
  if (count > 0) std::memcpy(buffer, data_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace base
