#pragma once

#include <cstdint>
#include <span>

namespace png {

// The checksums of PNG files and their zlib streams, the fastest way the build has:
// libdeflate's, which use the processor's carry-less multiplication and vector instructions
// where it has them, or zlib's.

// The CRC-32 of `data` continued from `crc` (0 to begin with), as PNG chunks carry it.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

// The Adler-32 checksum of `data`, as zlib streams carry it.
std::uint32_t Adler32(std::span<const std::uint8_t> data);

}  // namespace png
