#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace png {

// Inflates a whole zlib stream in one call, straight into the buffer that holds a picture's
// filtered rows. It takes only what zlib's own inflate takes, and answers only whether the
// stream is sound: true when the stream has a valid header, blocks that zlib accepts (no more
// than 286 literal/length or 30 distance codes, no code that zlib's fixed tables leave out, no
// distance reaching back before the start, code sets complete except where zlib allows it),
// ends its final block with exactly `size` bytes written to `out` and a matching Adler-32
// checksum after it. Bytes after the checksum are not looked at. Anything else is false,
// with `out` holding no meaningful bytes: the caller then learns the precise fault from zlib.
// `out` must have room for `size` bytes; nothing past them is written.
//
// Besides `out`, it takes about 44 KiB of heap for the decoding tables of the stream's
// dynamic blocks.
bool InflateWhole(std::span<const std::uint8_t> zlib_stream, std::uint8_t* out, std::size_t size);

// The same for a stream that lies in pieces, one after the other (a picture's image data
// chunks where they lie in the file), read where they are.
bool InflateWhole(std::span<const std::span<const std::uint8_t>> pieces, std::uint8_t* out,
                  std::size_t size);

}  // namespace png
