#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "png/decoder.h"

namespace png {

// The length and type of one chunk.
struct ChunkHeader {
  std::uint32_t length = 0;
  char type[4] = {};

  bool Is(const char (&name)[5]) const {
    return type[0] == name[0] && type[1] == name[1] && type[2] == name[2] && type[3] == name[3];
  }
  // Critical chunks have an upper-case first letter; a reader must know every one of them.
  bool Critical() const { return (type[0] & 0x20) == 0; }
  std::string Name() const;
};

// Reads a PNG stream chunk by chunk through a small buffer of its own. It never asks the
// source for a byte past the end of the chunk it is in, its CRC and, except after IEND,
// the next chunk's header, so nothing that follows the PNG stream is consumed. It reads at
// most `max_source_bytes` in all, failing with kSourceTooLarge when the stream needs more,
// and reports progress (base::ReportProgress) before every read from the source.
class ChunkReader {
 public:
  ChunkReader(Source& source, std::uint64_t max_source_bytes);
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Reads and tests the 8-byte PNG signature.
  void ReadSignature();

  // Reads the next chunk's length and type and starts its CRC. The previous chunk must have
  // been finished.
  ChunkHeader NextChunk();

  // How many bytes of the source lie before the next byte this reader hands out.
  std::uint64_t Position() const { return source_bytes_ - (end_ - begin_); }

  // Data bytes of the current chunk not yet read.
  std::uint32_t Remaining() const { return remaining_; }

  // The next data bytes of the current chunk, at least one and at most `max`, taken into
  // the CRC. The span stays valid until the next call. Requires Remaining() > 0.
  std::span<const std::uint8_t> Read(std::size_t max);

  // Reads exactly `size` data bytes of the current chunk into `out` (size <= Remaining()).
  void ReadExactly(std::uint8_t* out, std::size_t size);

  // Reads at least one and at most `size` data bytes of the current chunk into `out`
  // (0 < size <= Remaining()) and returns how many.
  std::size_t ReadSome(std::uint8_t* out, std::size_t size);

  // Reads the rest of the chunk's data and its stored CRC, and fails when the two differ.
  void FinishChecked();

  // The same, but returns whether they match instead of failing.
  bool FinishTested();

  // Passes over the rest of the chunk's data and its CRC without testing them.
  void SkipUnchecked();

 private:
  // Reads at least one and at most `size` (> 0) bytes from the source within the bound;
  // 0 only at the end of the source.
  std::size_t ReadSource(std::uint8_t* out, std::size_t size);
  // Makes at least one byte available, failing with kTruncated at the end of the source.
  void Fill();
  [[noreturn]] void FailTruncated() const;
  std::uint8_t* TakeBytes(std::size_t size);
  std::size_t WantedAhead() const;

  Source& source_;
  const std::uint64_t max_source_bytes_;
  std::uint64_t source_bytes_ = 0;  // read from the source so far
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint32_t remaining_ = 0;
  // Between a chunk's header and its stored CRC.
  bool in_chunk_ = false;
  std::uint32_t crc_ = 0;
  ChunkHeader current_;
};

}  // namespace png
