#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/exception.h"

namespace png {

// How a decoded picture's pixels cover what lies beneath them.
enum TPngTransparencyMode : std::uint8_t {
  ptmNone,     // opaque
  ptmBit,      // one colour stands for transparent; its pixels carry alpha 0, all others 255
  ptmPartial,  // an alpha value per pixel
};

// Byte order of each output pixel. kBgra read as a little-endian uint32_t is 0xAARRGGBB,
// the order the screen wants; kRgba is the order of files such as PAM.
enum class PixelOrder : std::uint8_t { kRgba, kBgra };

// A decoded picture: 8-bit samples with gamma applied to colour (never to alpha),
// four bytes per pixel in the requested order, rows top to bottom, no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TPngTransparencyMode transparency = ptmNone;
  PixelOrder order = PixelOrder::kBgra;
  // For ptmBit: the transparent colour as stored in tRNS, reduced to 8 bits, before
  // gamma (informational; the pixels already carry alpha 0 for it).
  std::uint8_t transparent_rgb[3] = {0, 0, 0};
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Where the reader takes its bytes from. Read returns how many bytes it placed in
// `buffer` (at most `size`), 0 only at the end of the data; a failure to read throws.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
};

// A source over bytes already in memory.
class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override;

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};

// One code per kind of fault the reader can meet.
enum class ErrorCode : std::uint8_t {
  kSignature,
  // The remaining codes are defined with the reader.
};

// Every reading failure. Message() is a sentence a user can act on.
class PngError : public base::Exception {
 public:
  PngError(ErrorCode code, std::string message) : Exception(std::move(message)), code_(code) {}
  ErrorCode Code() const { return code_; }
  std::string ClassName() const override { return "EPngError"; }

 private:
  ErrorCode code_;
};

// Reads one whole PNG stream from `source`, up to its IEND chunk and no further.
// Returns the picture whole or throws PngError, leaving nothing behind.
Image Decode(Source& source, PixelOrder order = PixelOrder::kBgra);
Image Decode(std::span<const std::uint8_t> data, PixelOrder order = PixelOrder::kBgra);

}  // namespace png
