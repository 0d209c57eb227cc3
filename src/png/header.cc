/*
 * Checks the 13 data bytes of the IHDR chunk and turns them into a Header. The Header's helpers
 * give the channel count, bits per pixel, filter stride and row length that row decoding relies
 * on. ParseHeader tests the fields in a fixed order (length, size, colour type, depth,
 * compression, filter, interlace) and fails on the first bad one, so a header with several bad
 * fields reports only the earliest.
 */
#include "png/header.h"

#include <string>

#include "base/byte_order.h"
#include "png/error.h"

namespace png {

namespace {

// With both sides at most 65535, width × height × 4 output bytes stays below 2^34 and cannot
// overflow a 64-bit size.
constexpr std::uint32_t kMaxDimension = 65535;

// The allowed depths for each colour type: grey takes 1 to 16, and the three multi-channel types
// take only 8 or 16.
bool DepthAllowed(ColorType type, unsigned depth) {
  switch (type) {
    case kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kIndexed:
      // The standard has no 16-bit palette pictures; they are refused like any other
      // depth the colour type doesn't allow.
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kTruecolor:
    case kGreyAlpha:
    case kTruecolorAlpha:
      return depth == 8 || depth == 16;
  }
  return false;
}

}  // namespace

// Samples per pixel. An indexed pixel is one palette index, so at 4-bit depth BitsPerPixel is 4
// and FilterStride rounds up to 1.
int Header::Channels() const {
  switch (color_type) {
    case kGrey:
    case kIndexed:
      return 1;
    case kGreyAlpha:
      return 2;
    case kTruecolor:
      return 3;
    case kTruecolorAlpha:
      return 4;
  }
  return 1;
}

Header ParseHeader(std::span<const std::uint8_t> data) {
  // Data that is too long is refused just like data that is too short; 12 bytes gives "holds 12
  // bytes instead of 13".
  if (data.size() != 13) {
    Fail(ErrorCode::kHeaderLength, "The PNG picture is damaged: its header chunk (IHDR) holds " +
                                       ByteCount(data.size()) + " instead of 13.");
  }
  Header header;
  header.width = base::ReadBigEndian32(data.data());
  header.height = base::ReadBigEndian32(data.data() + 4);
  // Zero is refused along with oversized values, so every picture has at least one row and one
  // column.
  if (header.width == 0 || header.height == 0 || header.width > kMaxDimension ||
      header.height > kMaxDimension) {
    Fail(ErrorCode::kImageSize, "The PNG picture's size of " + std::to_string(header.width) +
                                    " x " + std::to_string(header.height) +
                                    " pixels is not supported: width and height must each be "
                                    "1 to 65535 pixels.");
  }
  const unsigned depth = data[8];
  const unsigned type = data[9];
  if (type != kGrey && type != kTruecolor && type != kIndexed && type != kGreyAlpha &&
      type != kTruecolorAlpha) {
    Fail(ErrorCode::kColorType,
         "The PNG picture uses colour type " + std::to_string(type) +
             ", which the PNG standard does not define (known types: 0, 2, 3, 4 and 6).");
  }
  header.color_type = static_cast<ColorType>(type);
  if (!DepthAllowed(header.color_type, depth)) {
    Fail(ErrorCode::kBitDepth, "The PNG picture's bit depth of " + std::to_string(depth) +
                                   " is not allowed for its colour type " + std::to_string(type) +
                                   ".");
  }
  header.bit_depth = static_cast<std::uint8_t>(depth);
  if (data[10] != 0) {
    Fail(ErrorCode::kCompressionMethod, "The PNG picture uses compression method " +
                                            std::to_string(data[10]) +
                                            ", which the PNG standard does not define.");
  }
  if (data[11] != 0) {
    Fail(ErrorCode::kFilterMethod, "The PNG picture uses filter method " +
                                       std::to_string(data[11]) +
                                       ", which the PNG standard does not define.");
  }
  // 0 means no interlacing and 1 means Adam7; only these two are accepted.
  if (data[12] > 1) {
    Fail(ErrorCode::kInterlaceMethod, "The PNG picture uses interlace method " +
                                          std::to_string(data[12]) +
                                          ", which the PNG standard does not define.");
  }
  header.interlaced = data[12] == 1;
  return header;
}

}  // namespace png
