/*
 * Reads a PNG stream through one fixed buffer while tracking the current chunk. NextChunk takes a
 * header and starts the CRC. Read, ReadSome and ReadExactly hand out data and fold it into the
 * CRC, and FinishChecked, FinishTested or SkipUnchecked consume the stored CRC and close the
 * chunk. Every source read goes through ReadSource, which counts bytes against the limit and
 * reports progress.
 */
#include "png/chunk_reader.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/progress.h"
#include "png/checksums.h"
#include "png/error.h"

namespace png {

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;
// A declared length above 2^31 - 1 is damage rather than a size to honour.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

std::string ChunkHeader::Name() const { return ChunkName(type); }

ChunkReader::ChunkReader(Source& source, std::uint64_t max_source_bytes)
    : source_(source),
      max_source_bytes_(max_source_bytes),
      buffer_(new std::uint8_t[kBufferSize]) {}

std::size_t ChunkReader::ReadSource(std::uint8_t* out, std::size_t size) {
  // Every read is at most a buffer or a gathered piece of image data, so reporting before
  // each one reports often while a large file is read, at a cost lost beside the read.
  base::ReportProgress();
  // Each read is clipped to what is left, so source_bytes_ never passes the limit and this cannot
  // wrap. A zero left fails before the source is touched.
  const std::uint64_t left = max_source_bytes_ - source_bytes_;
  if (left == 0) {
    Fail(ErrorCode::kSourceTooLarge,
         "The PNG picture is too large to read: its data goes on past " +
             SizeText(max_source_bytes_) + ", the most that is read for one picture.");
  }
  const std::size_t got =
      source_.Read(out, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)));
  source_bytes_ += got;
  return got;
}

std::size_t ChunkReader::WantedAhead() const {
  // Inside a chunk: its remaining data, its CRC and the header of the chunk after it;
  // IEND is the last chunk, so after its data only the CRC is wanted.
  if (!in_chunk_) return 8;
  // For example, 100 data bytes left in an IDAT ask for 112 bytes; at the end of IEND's data only
  // 4 are asked for.
  return std::size_t{remaining_} + 4 + (current_.Is("IEND") ? 0 : 8);
}

void ChunkReader::FailTruncated() const {
  if (!in_chunk_) {
    Fail(ErrorCode::kTruncated,
         "The PNG picture is cut short: the file ends before its IEND chunk.");
  }
  Fail(ErrorCode::kTruncated,
       "The PNG picture is cut short: the file ends inside its \"" + current_.Name() + "\" chunk.");
}

void ChunkReader::Fill() {
  // Buffered bytes go out first; only an empty buffer is reset and refilled from its start.
  if (begin_ < end_) return;
  begin_ = end_ = 0;
  const std::size_t wanted = std::min(kBufferSize, WantedAhead());
  const std::size_t got = ReadSource(buffer_.get(), wanted);
  if (got == 0) FailTruncated();
  end_ = got;
}

std::uint8_t* ChunkReader::TakeBytes(std::size_t size) {
  // Gathers `size` (at most 8) bytes that may straddle a refill of the buffer.
  static_assert(kBufferSize >= 8);
  // The leftover moves to the front and only the gap is read, so a header split across reads is
  // joined without reading past it.
  if (end_ - begin_ < size) {
    const std::size_t have = end_ - begin_;
    std::memmove(buffer_.get(), buffer_.get() + begin_, have);
    begin_ = 0;
    end_ = have;
    while (end_ < size) {
      const std::size_t got = ReadSource(buffer_.get() + end_, size - end_);
      if (got == 0) FailTruncated();
      end_ += got;
    }
  }
  std::uint8_t* bytes = buffer_.get() + begin_;
  begin_ += size;
  return bytes;
}

void ChunkReader::ReadSignature() {
  std::uint8_t bytes[8];
  std::size_t have = 0;
  while (have < sizeof(bytes)) {
    const std::size_t got = ReadSource(bytes + have, sizeof(bytes) - have);
    if (got == 0) break;
    have += got;
  }
  if (have < sizeof(bytes) || std::memcmp(bytes, kSignature, sizeof(bytes)) != 0) {
    Fail(ErrorCode::kSignature, "The file is not a PNG picture: its signature is missing.");
  }
}

ChunkHeader ChunkReader::NextChunk() {
  const std::uint8_t* bytes = TakeBytes(8);
  ChunkHeader header;
  header.length = base::ReadBigEndian32(bytes);
  std::memcpy(header.type, bytes + 4, 4);
  for (const char c : header.type) {
    if (!base::IsAsciiLetter(c)) {
      Fail(ErrorCode::kChunkType,
           "The PNG picture is damaged: one of its chunks has a type that is not four letters.");
    }
  }
  if (header.length > kMaxChunkLength) {
    Fail(ErrorCode::kChunkLength, "The PNG picture is damaged: its \"" + header.Name() +
                                      "\" chunk claims " + std::to_string(header.length) +
                                      " bytes, more than a chunk may hold.");
  }
  current_ = header;
  remaining_ = header.length;
  in_chunk_ = true;
  // The CRC covers the type and the data but not the length field.
  crc_ = Crc32(0, {bytes + 4, 4});
  return header;
}

std::span<const std::uint8_t> ChunkReader::Read(std::size_t max) {
  Fill();
  // Fill left at least one byte, so count is at least one whenever max and remaining are, and it
  // never crosses the chunk's end.
  const std::size_t count = std::min({max, end_ - begin_, std::size_t{remaining_}});
  const std::uint8_t* data = buffer_.get() + begin_;
  begin_ += count;
  remaining_ -= static_cast<std::uint32_t>(count);
  crc_ = Crc32(crc_, {data, count});
  return {data, count};
}

void ChunkReader::ReadExactly(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const std::size_t got = ReadSome(out, size);
    out += got;
    size -= got;
  }
}

std::size_t ChunkReader::ReadSome(std::uint8_t* out, std::size_t size) {
  // Reading half a buffer or more straight into `out` saves a copy; size is at most Remaining(),
  // so the read still stops at the chunk's end.
  if (begin_ == end_ && size >= kBufferSize / 2) {
    // A large read with nothing buffered goes straight from the source to its place.
    const std::size_t got = ReadSource(out, size);
    if (got == 0) FailTruncated();
    crc_ = Crc32(crc_, {out, got});
    remaining_ -= static_cast<std::uint32_t>(got);
    return got;
  }
  const auto piece = Read(size);
  std::memcpy(out, piece.data(), piece.size());
  return piece.size();
}

void ChunkReader::FinishChecked() {
  if (!FinishTested()) {
    Fail(ErrorCode::kChunkCrc, "The PNG picture is damaged: the checksum of its \"" +
                                   current_.Name() + "\" chunk is wrong.");
  }
}

bool ChunkReader::FinishTested() {
  while (remaining_ > 0) Read(remaining_);
  const std::uint32_t stored = base::ReadBigEndian32(TakeBytes(4));
  // From here on, a truncation is reported as the file ending before IEND rather than inside this
  // chunk.
  in_chunk_ = false;
  return stored == crc_;
}

void ChunkReader::SkipUnchecked() {
  while (remaining_ > 0) {
    Fill();
    const std::size_t count = std::min(end_ - begin_, std::size_t{remaining_});
    begin_ += count;
    remaining_ -= static_cast<std::uint32_t>(count);
  }
  // The skipped data never reached crc_, so the stored CRC is dropped unread.
  TakeBytes(4);
  in_chunk_ = false;
}

}  // namespace png
