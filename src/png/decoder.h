#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/byte_source.h"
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
  // gamma (informational; the pixels already carry alpha 0 for it). A grey picture's
  // colour has three equal samples, scaled to 8 bits like its pixels.
  std::uint8_t transparent_rgb[3] = {0, 0, 0};
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Where the reader takes its bytes from (base/byte_source.h).
using Source = base::ByteSource;
using base::MemorySource;

// One code per kind of fault the reader can meet. Each comes with its own message.
enum class ErrorCode : std::uint8_t {
  kSignature,             // the data doesn't begin with the PNG signature
  kTruncated,             // the data ends before the IEND chunk
  kChunkLength,           // a chunk claims more than 2^31 - 1 bytes of data
  kAncillaryChunkSize,    // an ancillary chunk claims more than kMaxAncillaryChunkBytes
  kChunkType,             // a chunk type isn't four ASCII letters
  kChunkCrc,              // a chunk's CRC-32 doesn't match its type and data
  kHeaderMissing,         // the first chunk isn't IHDR
  kHeaderLength,          // IHDR doesn't hold exactly 13 bytes
  kImageSize,             // width or height is 0 or over 65535
  kColorType,             // the colour type isn't 0, 2, 3, 4 or 6
  kBitDepth,              // the bit depth isn't allowed for the colour type
  kCompressionMethod,     // the compression method isn't 0
  kFilterMethod,          // the filter method isn't 0
  kInterlaceMethod,       // the interlace method isn't 0 or 1
  kTooLarge,              // the decoded picture would exceed the memory bound
  kSourceTooLarge,        // the picture needs more of its source than one decoding may read
  kOutOfMemory,           // memory for the picture could not be had
  kMisplacedChunk,        // a chunk stands where the PNG standard doesn't allow it
  kPaletteLength,         // PLTE isn't 1 to 256 entries of 3 bytes
  kPaletteMissing,        // a palette picture's image data comes without a PLTE before it
  kTransparencyLength,    // tRNS is over 256 bytes or doesn't fit the colour type
  kGammaLength,           // gAMA doesn't hold exactly 4 bytes
  kEndLength,             // IEND isn't empty
  kUnknownCriticalChunk,  // a critical chunk the reader doesn't know
  kNoImageData,           // IEND comes without any IDAT before it
  kImageDataInterrupted,  // the IDAT chunks stop before the image is complete
  kCompressedData,        // inflate rejects the compressed image data
  kImageDataTooShort,     // the compressed data ends before the last row
  kFilterType,            // a row's filter type isn't 0 to 4
  kPaletteIndex,          // a pixel refers to an entry past the end of the palette
};

// The code's name as written in the source ("kChunkCrc"), for logs and test output.
const char* ErrorCodeName(ErrorCode code);

// Every reading failure. Message() is a sentence a user can act on.
class EPngError : public base::Exception {
 public:
  EPngError(ErrorCode code, std::string message) : Exception(std::move(message)), code_(code) {}
  ErrorCode Code() const { return code_; }
  std::string ClassName() const override { return "EPngError"; }

 private:
  ErrorCode code_;
};

// The most output memory, in bytes, that one decoded picture may take (width * height * 4).
// It is a quarter of the machine's physical memory, never more than 1 GiB (kMaxPictureBytes):
// a picture of 16384 x 16384 pixels still loads, while a header claiming 65535 x 65535
// pixels (16 GiB) is refused before any of its memory is touched.
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 30;
std::uint64_t MaxPictureBytes();

// The most bytes one decoding reads from its source, unless DecodeLimits says otherwise:
// kSourceBytesPerPictureByte times the picture memory cap in effect, 4 GiB with the 1 GiB
// cap. A picture within the memory cap takes at most about twice its output bytes in a file
// written the plainest way: 16-bit RGBA, 8 bytes a pixel against the 4 it decodes to, stored
// without compression, with one filter byte a row (at worst one per pixel-wide row: 9 bytes
// against 4), 5 bytes of deflate block header per 64 KiB and 12 bytes per IDAT chunk of a
// usual size. Twice that again leaves room for ancillary data (text, ICC profiles, previews)
// and for chunk overhead. Image data that only the total bound limits can make the reader
// read for a long time, but never endlessly: a file that goes on past it (such as one whose
// chunks claim gigabytes each, read from a sparse file) is refused there.
inline constexpr std::uint64_t kSourceBytesPerPictureByte = 4;
std::uint64_t MaxSourceBytes();  // kSourceBytesPerPictureByte * MaxPictureBytes()

// The most data one ancillary chunk may hold: 16 MiB. The chunks this reader uses are a few
// bytes long; those it passes over (text, ICC profiles, EXIF, thumbnails) are read only to
// test their checksums, and real ones stay well below this (an ICC profile is some
// kilobytes, a few megabytes at most). The bound is checked from the chunk's length field
// before any of its data is read, so a chunk claiming 2 GiB fails at once. Image data
// (IDAT) is not bound by it, only by the total.
inline constexpr std::uint32_t kMaxAncillaryChunkBytes = std::uint32_t{16} << 20;

// How the image data is inflated. kAuto inflates all of it at once, in one call, where the
// picture lies within kMaxAllAtOnceBytes, and as a stream otherwise; kStreaming always
// streams. Both give the same picture or the same failure: where the all-at-once attempt
// meets anything but a sound picture, the image data read so far goes to the streaming
// decoder, or the stream is read again, from memory, the streaming way, so that the fault
// reported is the one the stream meets first.
enum class Inflating : std::uint8_t { kAuto, kStreaming };

// The most inflated image data, and the most compressed image data, that one decoding
// inflates at once: 64 MiB each, an 18-megapixel RGB photograph and more. One call inflates
// that much in well under half a second, so a close or a signal while a picture loads is
// still honoured in time: progress is reported as the file is read and as rows are decoded,
// only not within that call. Larger pictures stream, with a few rows' worth of memory.
// Beside the picture, all at once takes the inflated data, the file's bytes as read (for a
// file; none for a picture already in memory) and the inflater's tables, about 44 KiB.
inline constexpr std::uint64_t kMaxAllAtOnceBytes = std::uint64_t{64} << 20;

// Limits of one decoding. A zero max_picture_bytes means MaxPictureBytes(); a zero
// max_source_bytes means kSourceBytesPerPictureByte times the picture bound in effect.
struct DecodeLimits {
  std::uint64_t max_picture_bytes = 0;
  std::uint64_t max_source_bytes = 0;
  Inflating inflating = Inflating::kAuto;
  // Where given, set to whether the picture returned was inflated all at once.
  bool* inflated_at_once = nullptr;
};

// Reads one whole PNG stream from `source`, up to its IEND chunk and no further.
// Returns the picture whole or throws EPngError, leaving nothing behind. Reports its progress
// through base::ReportProgress (once per read from the source and every 256 KiB of decoded
// pixels); whatever the observer throws unwinds the decoding like an EPngError would.
Image Decode(Source& source, PixelOrder order = PixelOrder::kBgra);
Image Decode(std::span<const std::uint8_t> data, PixelOrder order = PixelOrder::kBgra);
Image Decode(Source& source, PixelOrder order, const DecodeLimits& limits);
// A stream already in memory needs no copy kept to be read again: the fastest way.
Image Decode(std::span<const std::uint8_t> data, PixelOrder order, const DecodeLimits& limits);

}  // namespace png
