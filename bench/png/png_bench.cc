// Decoding the same in-memory PNG files to 8-bit RGBA with our reader (as it chooses to
// inflate, and streaming only), libpng and libspng, and inflating the same IDAT data with zlib
// alone, the floor no zlib-based reader can go below, and with libdeflate alone. Every decode
// makes a fresh picture: no buffer is kept from one to the next. The pictures are made here: smooth
// gradients with a little noise, like photographs, written by libpng with its usual adaptive filter
// choice (mostly Paeth on such content). After the runs, a table gives each reader's median time
// and its ratio to the floor and to ours with the spread of the repeats, and our reader's heap use
// beyond the decoded picture. With --write-pictures DIR it writes the pictures there as files and
// ends, for the whole-process bench.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "png/decoder.h"

// Live heap bytes allocated through operator new, and their peak, to measure our reader's
// memory beyond its output (zlib's own state of about 40 KiB comes from malloc and is not
// counted).
namespace {
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, &size, sizeof(size));
  const std::size_t now = live_bytes.fetch_add(size) + size;
  std::size_t peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  std::size_t size;
  std::memcpy(&size, base, sizeof(size));
  live_bytes.fetch_sub(size);
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
  std::string name;
  std::uint32_t width, height;
  int color_type;  // libpng's
  int depth;
  bool interlace;
  Bytes file;
  Bytes idat;            // the IDAT data joined: one zlib stream
  std::size_t raw_size;  // inflated size
  std::string filters;   // share of each filter type among the rows
};

// ---- Making the pictures ---------------------------------------------------------------

// Smooth random value noise on a grid of `scale` pixels: a hashed value at each grid point,
// blended with a smoothstep between them.
double ValueNoise(double x, double y, unsigned channel) {
  auto hash = [channel](long xi, long yi) {
    std::uint32_t v = static_cast<std::uint32_t>(xi) * 374761393u +
                      static_cast<std::uint32_t>(yi) * 668265263u + channel * 982451653u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0;
  };
  const long xi = static_cast<long>(std::floor(x)), yi = static_cast<long>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double top = hash(xi, yi) * (1 - fx) + hash(xi + 1, yi) * fx;
  const double bottom = hash(xi, yi + 1) * (1 - fx) + hash(xi + 1, yi + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Four channels of photograph-like content, 0 to 255: smooth gradients at several scales
// (from 64 pixels down to 4, like the shading and texture of real scenes) plus a little
// Gaussian noise, like a camera's. On such content libpng picks Paeth for nearly every row.
std::vector<double> PhotoLike(std::uint32_t width, std::uint32_t height, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.5);
  std::vector<double> samples(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      double* s = &samples[(std::size_t{y} * width + x) * 4];
      for (unsigned c = 0; c < 4; ++c) {
        double value = 0, amplitude = 128, frequency = 1.0 / 64;
        for (unsigned octave = 0; octave < 5; ++octave) {
          value += amplitude * ValueNoise(x * frequency, y * frequency, seed * 40 + c * 8 + octave);
          amplitude *= 0.5;
          frequency *= 2;
        }
        // Alpha stays mostly opaque, as in pictures with soft edges.
        if (c == 3) value = 128 + value / 2;
        s[c] = std::clamp(value + noise(random), 0.0, 255.0);
      }
    }
  }
  return samples;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

Bytes Encode(const Picture& p, const std::vector<double>& samples) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not write " + p.name);
  png_set_write_fn(png, &file, WriteToVector, nullptr);
  png_set_IHDR(png, info, p.width, p.height, p.depth, p.color_type,
               p.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (p.color_type == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < 256; ++i) {
      palette.push_back({static_cast<png_byte>((i >> 5) * 255 / 7),
                         static_cast<png_byte>(((i >> 2) & 7) * 255 / 7),
                         static_cast<png_byte>((i & 3) * 255 / 3)});
    }
    png_set_PLTE(png, info, palette.data(), 256);
  }
  png_write_info(png, info);
  const int channels = p.color_type == PNG_COLOR_TYPE_RGB         ? 3
                       : p.color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                  : 1;
  const int bytes = p.depth / 8;
  const std::size_t row_bytes = std::size_t{p.width} * channels * bytes;
  Bytes rows(row_bytes * p.height);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const double* s = &samples[(std::size_t{y} * p.width + x) * 4];
      std::uint8_t* out = &rows[y * row_bytes + std::size_t{x} * channels * bytes];
      if (p.color_type == PNG_COLOR_TYPE_PALETTE) {
        out[0] = static_cast<std::uint8_t>((int(s[0]) >> 5) << 5 | (int(s[1]) >> 5) << 2 |
                                           int(s[2]) >> 6);
      } else if (p.color_type == PNG_COLOR_TYPE_GRAY) {
        out[0] = static_cast<std::uint8_t>(0.3 * s[0] + 0.59 * s[1] + 0.11 * s[2]);
      } else {
        for (int c = 0; c < channels; ++c) {
          const unsigned value = static_cast<unsigned>(std::lround(s[c] * (bytes == 2 ? 257 : 1)));
          if (bytes == 2) {
            out[c * 2] = static_cast<std::uint8_t>(value >> 8);
            out[c * 2 + 1] = static_cast<std::uint8_t>(value);
          } else {
            out[c] = static_cast<std::uint8_t>(value);
          }
        }
      }
    }
  }
  std::vector<png_bytep> pointers(p.height);
  for (std::uint32_t y = 0; y < p.height; ++y) pointers[y] = &rows[y * row_bytes];
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

Bytes JoinIdat(const Bytes& file) {
  Bytes idat;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = Be32(&file[at]);
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
      idat.insert(idat.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    }
    at += length + 12;
  }
  return idat;
}

// Inflates `idat` into `out` in one call; returns the bytes produced.
std::size_t InflateAll(const Bytes& idat, std::uint8_t* out, std::size_t size) {
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = const_cast<Bytef*>(idat.data());
  stream.avail_in = static_cast<uInt>(idat.size());
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(size);
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = size - stream.avail_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("inflate failed");
  return produced;
}

// Which filter each row chose, counted from the inflated rows (non-interlaced pictures).
std::string FilterShares(const Picture& p) {
  if (p.interlace) return "(interlaced)";
  std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[p.raw_size]);
  InflateAll(p.idat, raw.get(), p.raw_size);
  const std::size_t stride = p.raw_size / p.height;
  int counts[5] = {};
  for (std::uint32_t y = 0; y < p.height; ++y) counts[std::min<int>(raw[y * stride], 4)]++;
  static const char* kNames[5] = {"None", "Sub", "Up", "Avg", "Paeth"};
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (counts[i] == 0) continue;
    char part[32];
    std::snprintf(part, sizeof(part), "%s%s %.0f%%", text.empty() ? "" : ", ", kNames[i],
                  100.0 * counts[i] / p.height);
    text += part;
  }
  return text;
}

std::size_t RawSize(const Picture& p) {
  const int channels = p.color_type == PNG_COLOR_TYPE_RGB         ? 3
                       : p.color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                  : 1;
  const std::size_t bits = static_cast<std::size_t>(channels * p.depth);
  if (!p.interlace) return (std::size_t{p.width} * bits / 8 + 1) * p.height;
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::size_t size = 0;
  for (const auto& pass : kPass) {
    const std::size_t w =
        p.width > std::uint32_t(pass[0]) ? (p.width - pass[0] + pass[2] - 1) / pass[2] : 0;
    const std::size_t h =
        p.height > std::uint32_t(pass[1]) ? (p.height - pass[1] + pass[3] - 1) / pass[3] : 0;
    if (w > 0 && h > 0) size += (w * bits / 8 + 1) * h;
  }
  return size;
}

std::vector<Picture>& Pictures() {
  static std::vector<Picture> pictures = [] {
    std::vector<Picture> list = {
        {"rgba_16x16", 16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, 0, {}},
        {"rgba_145x89", 145, 89, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, 0, {}},
        {"rgb_3mp", 2048, 1536, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, 0, {}},
        {"rgba_3mp", 2048, 1536, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, 0, {}},
        {"palette_3mp", 2048, 1536, PNG_COLOR_TYPE_PALETTE, 8, false, {}, {}, 0, {}},
        {"grey_3mp", 2048, 1536, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, 0, {}},
        {"rgb16_3mp", 2048, 1536, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, 0, {}},
        {"rgb_adam7_3mp", 2048, 1536, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, 0, {}},
        {"rgb_18mp", 4896, 3672, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, 0, {}},
    };
    const std::vector<double> big = PhotoLike(2048, 1536, 1);
    const std::vector<double> small = PhotoLike(145, 89, 2);
    const std::vector<double> tiny = PhotoLike(16, 16, 3);
    const std::vector<double> huge = PhotoLike(4896, 3672, 4);
    for (Picture& p : list) {
      p.file = Encode(p, p.width == 16     ? tiny
                         : p.width == 145  ? small
                         : p.width == 4896 ? huge
                                           : big);
      p.idat = JoinIdat(p.file);
      p.raw_size = RawSize(p);
      p.filters = FilterShares(p);
    }
    return list;
  }();
  return pictures;
}

// ---- The contenders -----------------------------------------------------------------------

struct MemoryReader {
  const Bytes* file;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t size) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (size > reader->file->size() - reader->position) png_error(png, "read past the end");
  std::memcpy(out, reader->file->data() + reader->position, size);
  reader->position += size;
}

// libpng's usual way to 8-bit RGBA: expand palette and small samples, strip 16-bit samples,
// grey to RGB, opaque alpha added where there is none.
std::size_t DecodeLibpng(const Bytes& file, Bytes* keep = nullptr) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&file, 0};
  std::uint8_t* pixels = nullptr;
  png_bytep* rows = nullptr;
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  const std::uint32_t width = png_get_image_width(png, info);
  const std::uint32_t height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t size = std::size_t{width} * height * 4;
  pixels = new std::uint8_t[size];
  rows = new png_bytep[height];
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = pixels + std::size_t{y} * width * 4;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(pixels[size - 1]);
  if (keep != nullptr) keep->assign(pixels, pixels + size);
  delete[] rows;
  delete[] pixels;
  return size;
}

std::size_t DecodeSpng(const Bytes& file, Bytes* keep = nullptr) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, file.data(), file.size());
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) std::abort();
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[size]);
  if (spng_decode_image(ctx, pixels.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
    std::abort();
  spng_ctx_free(ctx);
  benchmark::DoNotOptimize(pixels[size - 1]);
  if (keep != nullptr) keep->assign(pixels.get(), pixels.get() + size);
  return size;
}

std::size_t DecodeOurs(const Bytes& file, Bytes* keep = nullptr) {
  const png::Image image = png::Decode(file, png::PixelOrder::kRgba);
  benchmark::DoNotOptimize(image.pixels.back());
  if (keep != nullptr) *keep = image.pixels;
  return image.pixels.size();
}

std::size_t DecodeOursStreaming(const Bytes& file) {
  png::MemorySource source(file);
  const png::Image image =
      png::Decode(source, png::PixelOrder::kRgba, {.inflating = png::Inflating::kStreaming});
  benchmark::DoNotOptimize(image.pixels.back());
  return image.pixels.size();
}

// libdeflate inflating the image data in one call, with a decompressor of its own each time
// as a reader would have.
std::size_t LibdeflateOnly(const Picture& p) {
  std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[p.raw_size]);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::size_t produced = 0;
  if (libdeflate_zlib_decompress(inflater, p.idat.data(), p.idat.size(), raw.get(), p.raw_size,
                                 &produced) != LIBDEFLATE_SUCCESS) {
    std::abort();
  }
  libdeflate_free_decompressor(inflater);
  benchmark::DoNotOptimize(raw[produced - 1]);
  return produced;
}

std::size_t InflateOnly(const Picture& p) {
  std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[p.raw_size]);
  const std::size_t produced = InflateAll(p.idat, raw.get(), p.raw_size);
  benchmark::DoNotOptimize(raw[produced - 1]);
  return produced;
}

enum Contender { kOurs, kOursStreaming, kLibpng, kSpng, kInflate, kLibdeflate };
const char* kContenderNames[] = {"ours", "ours-stream", "libpng", "spng", "inflate", "libdeflate"};

void BM_Decode(benchmark::State& state) {
  const Picture& p = Pictures()[static_cast<std::size_t>(state.range(0))];
  const auto contender = static_cast<Contender>(state.range(1));
  for (auto _ : state) {
    switch (contender) {
      case kOurs:
        DecodeOurs(p.file);
        break;
      case kLibpng:
        DecodeLibpng(p.file);
        break;
      case kSpng:
        DecodeSpng(p.file);
        break;
      case kOursStreaming:
        DecodeOursStreaming(p.file);
        break;
      case kInflate:
        InflateOnly(p);
        break;
      case kLibdeflate:
        LibdeflateOnly(p);
        break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.raw_size));
  state.SetLabel(p.name + "/" + kContenderNames[contender]);
}

// ---- The table ----------------------------------------------------------------------------

// Keeps the median of each benchmark's repetitions for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        // CPU time: the machines these run on are shared, and time spent waiting for a core
        // is nobody's decoding.
        medians_[run.report_label] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
        spreads_[run.report_label] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
  }
  const std::map<std::string, double>& medians() const { return medians_; }  // in ms
  // The coefficient of variation of the repeats, as a fraction.
  const std::map<std::string, double>& spreads() const { return spreads_; }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> spreads_;
};

void PrintTable(const std::map<std::string, double>& ms, const std::map<std::string, double>& cv) {
  std::printf(
      "\nIn process: median decode CPU time in ms, +-spread (coefficient of variation of the "
      "repeats), and ratios\n");
  std::printf("%-14s %13s %13s %13s %13s %13s %13s | %7s %7s %7s %7s\n", "picture", "ours",
              "ours-stream", "libpng", "spng", "zlib", "libdeflate", "our/zlb", "our/png",
              "our/spn", "our/ldf");
  for (const Picture& p : Pictures()) {
    auto get = [&](const char* who) {
      const auto it = ms.find(p.name + "/" + who);
      return it == ms.end() ? NAN : it->second;
    };
    auto cell = [&](const char* who) {
      const auto it = cv.find(p.name + "/" + who);
      char text[32];
      std::snprintf(text, sizeof(text), "%.4g+-%2.0f%%", get(who),
                    it == cv.end() ? NAN : it->second * 100);
      return std::string(text);
    };
    const double ours = get("ours");
    std::printf("%-14s %13s %13s %13s %13s %13s %13s | %7.2f %7.2f %7.2f %7.2f\n", p.name.c_str(),
                cell("ours").c_str(), cell("ours-stream").c_str(), cell("libpng").c_str(),
                cell("spng").c_str(), cell("inflate").c_str(), cell("libdeflate").c_str(),
                ours / get("inflate"), ours / get("libpng"), ours / get("spng"),
                ours / get("libdeflate"));
  }
  std::printf(
      "\nPictures (file size, rows' filters as libpng chose them) and our reader's peak heap "
      "beyond the decoded picture:\n");
  for (const Picture& p : Pictures()) {
    live_bytes = 0;
    peak_bytes = 0;
    const std::size_t before = live_bytes.load();
    const std::size_t output = DecodeOurs(p.file);
    const double extra_kib = (double(peak_bytes.load()) - double(before) - double(output)) / 1024.0;
    std::printf("  %-15s %5u x %-5u %9zu bytes  %-34s extra heap %.1f KiB\n", p.name.c_str(),
                p.width, p.height, p.file.size(), p.filters.c_str(), extra_kib);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-pictures") == 0) {
    for (const Picture& p : Pictures()) {
      const std::string path = std::string(argv[2]) + "/" + p.name + ".png";
      FILE* file = std::fopen(path.c_str(), "wb");
      if (file == nullptr || std::fwrite(p.file.data(), 1, p.file.size(), file) != p.file.size() ||
          std::fclose(file) != 0) {
        std::fprintf(stderr, "Cannot write %s\n", path.c_str());
        return 1;
      }
    }
    return 0;
  }
  // Makes the pictures before any timing, and checks that all three readers make the same
  // pixels of them, so that they are timed on the same work.
  const std::size_t count = Pictures().size();
  for (const Picture& p : Pictures()) {
    Bytes ours, libpng, spng;
    DecodeOurs(p.file, &ours);
    DecodeLibpng(p.file, &libpng);
    DecodeSpng(p.file, &spng);
    if (ours != libpng || ours != spng) {
      std::fprintf(stderr, "The readers disagree on %s\n", p.name.c_str());
      return 1;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (int who : {kInflate, kLibdeflate, kOurs, kOursStreaming, kLibpng, kSpng}) {
      benchmark::RegisterBenchmark(
          ("decode/" + Pictures()[i].name + "/" + kContenderNames[who]).c_str(), BM_Decode)
          ->Args({static_cast<std::int64_t>(i), who})
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.medians(), reporter.spreads());
  benchmark::Shutdown();
  return 0;
}
