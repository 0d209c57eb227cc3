#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace base {

// Where a reader takes its bytes from: a file, a block in memory. Read returns how many
// bytes it placed in `buffer` (at most `size`), 0 only at the end of the data; a failure
// to read throws.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
  // How many bytes the source expects to give from here on, 0 when it can't tell: a hint for
  // sizing buffers, never a promise (a file may change while it is read).
  virtual std::uint64_t SizeHint() const { return 0; }
};

// A source over bytes already in memory.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return data_.size() - position_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};

}  // namespace base
