// Checks screenshots of the running application against the pictures it shows, with the
// same PNG reader the application uses for the pictures and an independent statement of
// the drawing rules (which picture pixel lands where, how alpha mixes).
//
//   probe pixel SHOT X Y                  prints "R G B"
//   probe stretched SHOT PICTURE L T W H  every pixel of the box (L, T, W, H) of SHOT must be
//                                         the picture pixel (i*w/W, j*h/H); prints mismatches
//   probe blended SHOT BEFORE PICTURE L T W H
//                                         the box must show PICTURE (same size as the box)
//                                         laid over BEFORE by its alpha; prints mismatches
//   probe same SHOT OTHER L T W H         the box is identical in both shots
//   probe bomb W H FILE                   writes a valid black grey PNG of W x H pixels that
//                                         compresses to about a thousandth of its pixels
//   probe padded MIB FILE                 writes a PNG header followed by about MIB MiB of
//                                         valid comment chunks, holes in a sparse file
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png/decoder.h"
#include "support/png_builder.h"

namespace {

png::Image Load(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return png::Decode(bytes, png::PixelOrder::kRgba);
}

const std::uint8_t* At(const png::Image& image, long x, long y) {
  return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

int Report(long mismatches, long total, const std::string& first) {
  std::printf("%ld of %ld pixels differ%s\n", mismatches, total, first.c_str());
  return mismatches == 0 ? 0 : 1;
}

std::string Describe(long x, long y, const std::uint8_t* got, int er, int eg, int eb) {
  char text[160];
  std::snprintf(text, sizeof text, "; first at (%ld, %ld): %d %d %d, expected %d %d %d", x, y,
                got[0], got[1], got[2], er, eg, eb);
  return text;
}

void Put(std::FILE* out, const png_builder::Bytes& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// Streams the rows through deflate, so that no more than a row and a chunk are in memory
// however large the picture.
int WriteBomb(std::uint32_t width, std::uint32_t height, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 2;
  Put(out, png_builder::SignatureBytes());
  Put(out, png_builder::ChunkBytes("IHDR", png_builder::HeaderData(width, height, 8, 0)));
  z_stream stream{};
  deflateInit(&stream, 9);
  std::vector<unsigned char> row(width + 1, 0);  // filter type 0, black pixels
  std::vector<unsigned char> chunk(1 << 16);
  for (std::uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = last ? nullptr : row.data();
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int status = Z_OK;
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t produced = chunk.size() - stream.avail_out;
      if (produced > 0) {
        Put(out, png_builder::ChunkBytes(
                     "IDAT", png_builder::Bytes(chunk.begin(), chunk.begin() + produced)));
      }
    } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
  }
  deflateEnd(&stream);
  Put(out, png_builder::ChunkBytes("IEND", {}));
  return std::fclose(out) == 0 ? 0 : 2;
}

// A picture that never gets to its pixels: the header, then comment chunks just under 16
// MiB each, their zero data left as holes so that the file takes no disk space.
int WritePadded(long mebibytes, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 2;
  Put(out, png_builder::SignatureBytes());
  Put(out, png_builder::ChunkBytes("IHDR", png_builder::HeaderData(16, 16, 8, 0)));
  constexpr std::uint32_t kLength = (16u << 20) - 64;
  const png_builder::Bytes crc =
      png_builder::Be32(png_builder::Crc("tEXt", png_builder::Bytes(kLength, 0)));
  for (long written = 0; written < (mebibytes << 20); written += kLength + 12) {
    Put(out, png_builder::ChunkHead(kLength, "tEXt"));
    if (std::fseek(out, kLength, SEEK_CUR) != 0) return 2;
    Put(out, crc);
  }
  return std::fclose(out) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pixel" && argc == 5) {
      const png::Image shot = Load(argv[2]);
      const std::uint8_t* p = At(shot, std::atol(argv[3]), std::atol(argv[4]));
      std::printf("%d %d %d\n", p[0], p[1], p[2]);
      return 0;
    }
    if ((command == "stretched" || command == "same") && argc == 8) {
      const png::Image shot = Load(argv[2]);
      const png::Image picture = Load(argv[3]);
      const long left = std::atol(argv[4]), top = std::atol(argv[5]);
      const long width = std::atol(argv[6]), height = std::atol(argv[7]);
      long mismatches = 0;
      std::string first;
      for (long j = 0; j < height; ++j) {
        for (long i = 0; i < width; ++i) {
          const std::uint8_t* got = At(shot, left + i, top + j);
          const std::uint8_t* want = command == "same" ? At(picture, left + i, top + j)
                                                       : At(picture, i * picture.width / width,
                                                            j * picture.height / height);
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
            if (mismatches++ == 0)
              first = Describe(left + i, top + j, got, want[0], want[1], want[2]);
          }
        }
      }
      return Report(mismatches, width * height, first);
    }
    if (command == "blended" && argc == 9) {
      const png::Image shot = Load(argv[2]);
      const png::Image before = Load(argv[3]);
      const png::Image picture = Load(argv[4]);
      const long left = std::atol(argv[5]), top = std::atol(argv[6]);
      const long width = std::atol(argv[7]), height = std::atol(argv[8]);
      long mismatches = 0;
      std::string first;
      for (long j = 0; j < height; ++j) {
        for (long i = 0; i < width; ++i) {
          const std::uint8_t* got = At(shot, left + i, top + j);
          const std::uint8_t* under = At(before, left + i, top + j);
          const std::uint8_t* s =
              At(picture, i * picture.width / width, j * picture.height / height);
          const int a = s[3];
          int want[3];
          for (int c = 0; c < 3; ++c) want[c] = under[c] * (255 - a) / 255 + s[c] * a / 255;
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
            if (mismatches++ == 0)
              first = Describe(left + i, top + j, got, want[0], want[1], want[2]);
          }
        }
      }
      return Report(mismatches, width * height, first);
    }
    if (command == "bomb" && argc == 5) {
      return WriteBomb(static_cast<std::uint32_t>(std::atol(argv[2])),
                       static_cast<std::uint32_t>(std::atol(argv[3])), argv[4]);
    }
    if (command == "padded" && argc == 4) return WritePadded(std::atol(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: probe pixel|stretched|blended|same|bomb|padded ...\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "probe: %s\n", e.what());
    return 2;
  }
}
