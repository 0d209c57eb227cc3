#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A tiny PNG encoder for tests: each test builds the exact file it needs, chunk by chunk,
// so that a reader of the test sees what the case is.
namespace png_builder {

using Bytes = std::vector<std::uint8_t>;

// The PNG standard's CRC-32 over a chunk's type and data.
std::uint32_t Crc(std::string_view type, const Bytes& data);

// The eight bytes every PNG file begins with.
Bytes SignatureBytes();

// A whole chunk: its length, type, data and CRC.
Bytes ChunkBytes(std::string_view type, const Bytes& data);

// A chunk's length and type with none of its data behind them: for a chunk whose data is
// written apart (streamed, or left as a hole in a sparse file), or that a file cuts short.
// Its CRC is Crc(type, data) over the data that follows.
Bytes ChunkHead(std::uint32_t length, std::string_view type);

// zlib-compressed bytes (a whole zlib stream).
Bytes Compress(const Bytes& raw, int level = 6);

// The 13 data bytes of an IHDR chunk.
Bytes HeaderData(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                 std::uint8_t color_type, std::uint8_t interlace = 0, std::uint8_t compression = 0,
                 std::uint8_t filter = 0);

// A big-endian 16-bit or 32-bit number, as chunk data.
Bytes Be16(std::uint16_t value);
Bytes Be32(std::uint32_t value);

// A picture as raw pixel values, before packing and filtering: each pixel is one number of
// `bits_per_pixel` bits (1 to 64), its samples written most significant first: an 8-bit RGB
// pixel is 0xRRGGBB, a 16-bit grey one 0xGGGG, a 2-bit grey one 0 to 3.
struct RawPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned bits_per_pixel = 8;
  std::vector<std::uint64_t> pixels;  // row by row

  std::uint64_t At(std::uint32_t x, std::uint32_t y) const {
    return pixels[std::size_t{y} * width + x];
  }
};

// The picture's rows packed and filtered as IDAT data expects them before compression: each
// row is its filter-type byte and its filtered bytes. Row i uses filters[i % size]; the
// default is filter 0 (None) throughout. With `interlace`, the rows of Adam7's seven passes,
// empty passes left out.
Bytes Scanlines(const RawPicture& picture, const std::vector<std::uint8_t>& filters = {0},
                bool interlace = false);

// The PNG standard's prediction of a byte by filter `type` from the bytes to its left (a),
// above it (b) and above and to the left (c), each 0 where there is none; 0 for type 0 and
// for types the standard doesn't define.
int Predictor(std::uint8_t type, int a, int b, int c);

// Applies filter `type` to one packed row, given the row above (all zero for the first row)
// and `stride`, the bytes per complete pixel (at least 1).
Bytes FilterRow(std::uint8_t type, const Bytes& row, const Bytes& above, unsigned stride);

// Assembles a PNG file. Every call appends; nothing is checked, so broken files are as easy
// to make as good ones.
class PngBuilder {
 public:
  PngBuilder() = default;

  PngBuilder& Signature();
  PngBuilder& Chunk(std::string_view type, const Bytes& data);
  // A chunk whose stored CRC is wrong.
  PngBuilder& ChunkWithBadCrc(std::string_view type, const Bytes& data);
  PngBuilder& Header(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                     std::uint8_t color_type, std::uint8_t interlace = 0);
  // `compressed` split over `pieces` consecutive IDAT chunks of about equal size.
  PngBuilder& ImageData(const Bytes& compressed, std::size_t pieces = 1);
  PngBuilder& End();
  PngBuilder& Raw(const Bytes& bytes);

  // Signature, header, the picture's rows compressed in one IDAT, IEND.
  static Bytes Simple(const RawPicture& picture, std::uint8_t bit_depth, std::uint8_t color_type,
                      bool interlace = false, const std::vector<std::uint8_t>& filters = {0});

  const Bytes& bytes() const { return bytes_; }
  Bytes Build() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Writes `bytes` to `path` (UTF-8), replacing it; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace png_builder
