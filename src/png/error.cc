/*
 * Helpers for the reader's failures and the messages they carry. Fail packs an ErrorCode and a
 * finished user-facing message into an EPngError and throws it, so a failed check never returns to
 * its caller. ByteCount, SizeText and ChunkName turn counts, sizes and chunk type words into the
 * pieces those messages are built from. ErrorCodeName gives each code its own spelling, for places
 * that need the code rather than the message.
 */
#include "png/error.h"

#include "base/ascii.h"

namespace png {

void Fail(ErrorCode code, std::string message) { throw EPngError(code, std::move(message)); }

std::string ByteCount(std::uint64_t count) {
  // Singular only for exactly 1: 0 gives "0 bytes" and 13 gives "13 bytes".
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // Only whole mebibytes take the short form: 16777216 gives "16 MiB", but 1572864 (one and a
  // half) gives "1572864 bytes". Anything under 1 MiB, 0 included, goes to ByteCount.
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return ByteCount(bytes);
}

std::string ChunkName(const char type[4]) {
  // Each position starts as '?' and is overwritten only by an ASCII letter, so "IDAT" stays as it
  // is while a digit or a zero byte shows as '?'.
  std::string name(4, '?');
  for (int i = 0; i < 4; ++i) {
    const char c = type[i];
    if (base::IsAsciiLetter(c)) name[static_cast<std::size_t>(i)] = c;
  }
  return name;
}

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::kSignature:
      return "kSignature";
    case ErrorCode::kTruncated:
      return "kTruncated";
    case ErrorCode::kChunkLength:
      return "kChunkLength";
    case ErrorCode::kAncillaryChunkSize:
      return "kAncillaryChunkSize";
    case ErrorCode::kChunkType:
      return "kChunkType";
    case ErrorCode::kChunkCrc:
      return "kChunkCrc";
    case ErrorCode::kHeaderMissing:
      return "kHeaderMissing";
    case ErrorCode::kHeaderLength:
      return "kHeaderLength";
    case ErrorCode::kImageSize:
      return "kImageSize";
    case ErrorCode::kColorType:
      return "kColorType";
    case ErrorCode::kBitDepth:
      return "kBitDepth";
    case ErrorCode::kCompressionMethod:
      return "kCompressionMethod";
    case ErrorCode::kFilterMethod:
      return "kFilterMethod";
    case ErrorCode::kInterlaceMethod:
      return "kInterlaceMethod";
    case ErrorCode::kTooLarge:
      return "kTooLarge";
    case ErrorCode::kSourceTooLarge:
      return "kSourceTooLarge";
    case ErrorCode::kOutOfMemory:
      return "kOutOfMemory";
    case ErrorCode::kMisplacedChunk:
      return "kMisplacedChunk";
    case ErrorCode::kPaletteLength:
      return "kPaletteLength";
    case ErrorCode::kPaletteMissing:
      return "kPaletteMissing";
    case ErrorCode::kTransparencyLength:
      return "kTransparencyLength";
    case ErrorCode::kGammaLength:
      return "kGammaLength";
    case ErrorCode::kEndLength:
      return "kEndLength";
    case ErrorCode::kUnknownCriticalChunk:
      return "kUnknownCriticalChunk";
    case ErrorCode::kNoImageData:
      return "kNoImageData";
    case ErrorCode::kImageDataInterrupted:
      return "kImageDataInterrupted";
    case ErrorCode::kCompressedData:
      return "kCompressedData";
    case ErrorCode::kImageDataTooShort:
      return "kImageDataTooShort";
    case ErrorCode::kFilterType:
      return "kFilterType";
    case ErrorCode::kPaletteIndex:
      return "kPaletteIndex";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an unchecked
  // integer.
  return "unknown";
}

}  // namespace png
