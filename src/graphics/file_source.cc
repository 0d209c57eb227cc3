#include "graphics/file_source.h"

#include <algorithm>
#include <cstring>

namespace graphics {

// Opening, closing and ReadSystem are the system's: file_source_posix.cc,
// file_source_win32.cc.

std::size_t FileSource::Read(std::uint8_t* buffer, std::size_t size) {
  // Fills the request whole unless the file ends first, so a reader never sees a short
  // read in the middle of a file.
  std::size_t done = 0;
  while (done < size) {
    if (begin_ == end_) {
      if (size - done >= kBufferSize) {
        // A large request is read straight into place, without passing through the buffer.
        const std::size_t got = ReadSystem(buffer + done, size - done);
        if (got == 0) break;
        done += got;
        continue;
      }
      begin_ = 0;
      end_ = ReadSystem(buffer_, kBufferSize);
      if (end_ == 0) break;
    }
    const std::size_t count = std::min(size - done, end_ - begin_);
    std::memcpy(buffer + done, buffer_ + begin_, count);
    begin_ += count;
    done += count;
  }
  return done;
}

std::uint64_t FileSource::SizeHint() const {
  const std::uint64_t taken = read_ - (end_ - begin_);
  return size_ > taken ? size_ - taken : 0;
}

}  // namespace graphics
