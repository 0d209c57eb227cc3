/*
 * Computes PNG's CRC-32 and zlib's Adler-32 with libdeflate when the build defines
 * DASHBOARD_HAVE_LIBDEFLATE, else with zlib; both libraries give equal values.
 */
#include "png/checksums.h"

#include <zlib.h>

#if DASHBOARD_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace png {

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> data) {
#if DASHBOARD_HAVE_LIBDEFLATE
  return libdeflate_crc32(crc, data.data(), data.size());
#else
  return static_cast<std::uint32_t>(crc32_z(crc, data.data(), static_cast<z_size_t>(data.size())));
#endif
}

std::uint32_t Adler32(std::span<const std::uint8_t> data) {
#if DASHBOARD_HAVE_LIBDEFLATE
  return libdeflate_adler32(1, data.data(), data.size());
#else
  // adler32_z with a null buffer returns zlib's starting value 1, which libdeflate is given
  // directly.
  return static_cast<std::uint32_t>(
      adler32_z(adler32_z(0, nullptr, 0), data.data(), static_cast<z_size_t>(data.size())));
#endif
}

}  // namespace png
