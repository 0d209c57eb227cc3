/*
 * Turns a finished canvas into the bytes of a PNG file and writes them to disk. EncodePng reads
 * each pixel through Canvas::Pixel into a packed RGB or RGBA buffer, and refuses a pixel that
 * isn't opaque when no alpha is stored. It then emits the signature and a fixed series of chunks
 * through PutChunk, each framed by a big-endian length and a CRC. The image data passes through
 * FilteredScanlines, which puts each row's chosen filter type before it, and then through Deflate
 * into a single IDAT chunk.
 */
#include "tools/artwork/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace artwork {
namespace {

// The gamma that a decoder treats as "leave the samples alone" (1 / 2.2 in units of
// 1 / 100000), paired with sRGB so that colour-managed viewers agree with plain ones.
constexpr std::uint32_t kGamma = 45455;
// 96 pixels per inch, expressed per metre as the format requires.
constexpr std::uint32_t kPixelsPerMetre = 3779;

// Most significant byte first, as every PNG integer is stored; 3779 (0x00000EC3) becomes 00 00 0E
// C3.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC range starts here, just after the four length bytes written above.
  const std::size_t type_start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the chunk type and its data, not the length.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + type_start, static_cast<uInt>(out.size() - type_start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

// Predicts whichever of left (a), above (b) and upper-left (c) lies closest to a + b - c,
// preferring a and then b on ties; a = 10, b = 20, c = 15 gives p = 15 and distances 5, 5, 0, so
// c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters one row with the given filter type; `previous` is all zeros for the first row.
void FilterRow(int type, const std::uint8_t* row, const std::uint8_t* previous, std::size_t size,
               std::size_t bpp, std::uint8_t* out) {
  for (std::size_t i = 0; i < size; ++i) {
    // `a` and `c` are the same channel one pixel to the left, taken as zero for the row's first
    // pixel.
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = previous[i];
    const int c = i >= bpp ? previous[i - bpp] : 0;
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = a;
        break;
      case 2:
        predicted = b;
        break;
      case 3:
        // The sum is taken in int, so 200 + 100 doesn't wrap before halving; the division rounds
        // down to 150.
        predicted = (a + b) / 2;
        break;
      case 4:
        predicted = Paeth(a, b, c);
        break;
      default:
        break;
    }
    // The cast wraps modulo 256: a byte of 5 predicted as 10 is stored as 251. Type 0 predicts
    // zero and leaves the byte as it is.
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// Picks, for each row, the filter whose output has the smallest sum of absolute values
// (reading bytes as signed), the usual heuristic for small files.
std::vector<std::uint8_t> FilteredScanlines(const std::vector<std::uint8_t>& raw,
                                            std::size_t stride, std::size_t height,
                                            std::size_t bpp) {
  std::vector<std::uint8_t> out;
  out.reserve((stride + 1) * height);
  const std::vector<std::uint8_t> zeros(stride, 0);
  std::vector<std::uint8_t> candidate(stride);
  std::vector<std::uint8_t> best(stride);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + y * stride;
    // The first row is filtered against a row of zeros.
    const std::uint8_t* previous = y == 0 ? zeros.data() : row - stride;
    long best_cost = -1;
    int best_type = 0;
    for (int type = 0; type <= 4; ++type) {
      FilterRow(type, row, previous, stride, bpp, candidate.data());
      long cost = 0;
      // Read as signed, 251 costs 5 rather than 251, so small differences either way are cheap.
      for (std::uint8_t byte : candidate)
        cost += std::abs(static_cast<int>(static_cast<std::int8_t>(byte)));
      // The strict comparison keeps the lowest filter type on a tie; -1 means no filter has been
      // tried yet.
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best_type = type;
        // Swapping avoids a copy; the stale buffer left in `candidate` is harmless because
        // FilterRow overwrites all `stride` bytes.
        best.swap(candidate);
      }
    }
    // Each stored row is its filter type byte followed by the filtered bytes, hence the reserve of
    // (stride + 1) * height.
    out.push_back(static_cast<std::uint8_t>(best_type));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  // compressBound is the worst-case size; compress2 lowers `size` to the actual length and writes
  // a zlib stream, the form IDAT holds.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, PngColour colour) {
  const std::size_t bpp = colour == PngColour::kRgb ? 3 : 4;
  const auto width = static_cast<std::size_t>(canvas.Width());
  const auto height = static_cast<std::size_t>(canvas.Height());
  std::vector<std::uint8_t> raw;
  raw.reserve(width * height * bpp);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba8 pixel = canvas.Pixel(x, y);
      if (colour == PngColour::kRgb && pixel.a != 255) {
        throw std::runtime_error("a picture stored without alpha has a pixel that isn't opaque");
      }
      raw.push_back(pixel.r);
      raw.push_back(pixel.g);
      raw.push_back(pixel.b);
      if (bpp == 4) raw.push_back(pixel.a);
    }
  }

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.push_back(8);                                  // bit depth
  // Type 2 is truecolour and 6 truecolour with alpha.
  header.push_back(colour == PngColour::kRgb ? 2 : 6);  // colour type
  header.push_back(0);                                  // compression method
  header.push_back(0);                                  // filter method
  header.push_back(0);                                  // interlace method
  PutChunk(out, "IHDR", header);
  // The single byte is the rendering intent, 0 meaning perceptual.
  PutChunk(out, "sRGB", {0});

  std::vector<std::uint8_t> gamma;
  PutU32(gamma, kGamma);
  PutChunk(out, "gAMA", gamma);

  std::vector<std::uint8_t> physical;
  PutU32(physical, kPixelsPerMetre);
  PutU32(physical, kPixelsPerMetre);
  physical.push_back(1);  // the unit is the metre
  PutChunk(out, "pHYs", physical);

  // A 16-pixel RGBA icon has 64 bytes per row, 65 once filtered.
  PutChunk(out, "IDAT", Deflate(FilteredScanlines(raw, width * bpp, height, bpp)));
  PutChunk(out, "IEND", {});
  return out;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The deleter closes the file on every exit, thrown errors included; "wb" truncates an existing
  // file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("cannot create " + path);
  // Flushing here makes errors in buffered writes show up before the file is closed.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace artwork
