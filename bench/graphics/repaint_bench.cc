// A full repaint of the window's three picture boxes, ours beside pixman's
// nearest-neighbour composite of the same pictures into the same boxes, at 96 and 192
// pixels per inch. After the run a table gives nanoseconds per box pixel and the ratio
// of our time to pixman's.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/png_image.h"
#include "png/decoder.h"

namespace {

using graphics::Canvas;
using graphics::Rect;

// Pairs a picture file with the box it is painted into at 96 pixels per inch. Index i links
// kBoxes[i], Pictures()[i] and the pixman sources, so the order must stay the same everywhere.
struct Box {
  const char* file;  // relative to the source tree
  Rect rect_96;      // at 96 pixels per inch
};

// In painting order: the strip of modes, the scene, the vehicle over the scene.
const Box kBoxes[] = {
    {"src/app/resources/modes.png", Rect::FromSize(607, 96, 108, 385)},
    {"src/app/resources/scene.png", Rect::FromSize(40, 96, 569, 385)},
    {"examples/yellowcar.png", Rect::FromSize(264, 96, 145, 89)},
};
// Client area at 96 pixels per inch. Each benchmark scales it by dpi / 96, so at 192 the canvas is
// 1456 by 1184.
constexpr int kClientWidth = 728;
constexpr int kClientHeight = 592;

// Scales each edge on its own with truncating integer division. At 96 the rectangle is unchanged
// and at 192 every edge doubles exactly. At 144 an edge of 607 becomes 910 (910.5 truncated), so a
// scaled width can differ by one from the width times 1.5.
Rect Scaled(const Rect& r, int dpi) {
  return {r.left * dpi / 96, r.top * dpi / 96, r.right * dpi / 96, r.bottom * dpi / 96};
}

// Reads the whole file in 4 KiB chunks. Throws std::runtime_error only when the file cannot be
// opened.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(f);
  return bytes;
}

// Decodes the pictures once, on the first call, in a function-local static, so no benchmark's
// timing includes decoding. Each path is the source directory macro joined to the box's relative
// path.
const std::vector<graphics::Bitmap>& Pictures() {
  static const std::vector<graphics::Bitmap> pictures = [] {
    std::vector<graphics::Bitmap> result;
    for (const Box& box : kBoxes) {
      result.push_back(graphics::ToBitmap(
          png::Decode(ReadFile(std::string(DASHBOARD_SOURCE_DIR) + "/" + box.file))));
    }
    return result;
  }();
  return pictures;
}

// Sums the areas of the scaled boxes in 64-bit arithmetic. The vehicle box lies over the scene
// box, so their shared pixels count twice, as they are painted twice.
std::int64_t BoxPixels(int dpi) {
  std::int64_t total = 0;
  for (const Box& box : kBoxes) {
    const Rect r = Scaled(box.rect_96, dpi);
    total += static_cast<std::int64_t>(r.Width()) * r.Height();
  }
  return total;
}

// Only shown as a counter column; Finalize recomputes the pixel count itself from BoxPixels.
void SetCounters(benchmark::State& state, int dpi) {
  state.counters["box_px"] = static_cast<double>(BoxPixels(dpi));
}

// Builds the canvas once, with a grey background, outside the timed loop. Each iteration repaints
// the three boxes in painting order, each drawn under a clip to its own box. DoNotOptimize and
// ClobberMemory stop the compiler from dropping the pixel writes as unused.
void BM_RepaintOurs(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const std::vector<graphics::Bitmap>& pictures = Pictures();
  Canvas canvas(kClientWidth * dpi / 96, kClientHeight * dpi / 96, graphics::Rgb(240, 240, 240));
  for (auto _ : state) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const Rect r = Scaled(kBoxes[i].rect_96, dpi);
      // The clip object lives in the loop body, so it covers one box's draw.
      graphics::ClipScope clip(canvas, r);
      canvas.DrawImage(pictures[i], r);
    }
    benchmark::DoNotOptimize(canvas.Data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, dpi);
}

// Lets a unique_ptr release its pixman image by dropping the reference.
struct PixmanImageDeleter {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// pixman works on premultiplied pixels; its pictures are prepared once, outside the
// timing, as a program using it would keep them.
struct PixmanPicture {
  // Backing store handed to pixman_image_create_bits, which draws from it in place. It is declared
  // before image, so the image is destroyed first. Moving the struct moves the vector's buffer
  // without reallocating, so the image's pointer stays valid.
  std::vector<std::uint32_t> pixels;
  PixmanImage image;
  // PIXMAN_OP_SRC copies opaque pictures; PIXMAN_OP_OVER blends the others.
  pixman_op_t op;
};

// Repacks the B, G, R, A bytes as 32-bit ARGB words, premultiplying with rounding when the picture
// is not opaque. For example, v = 200 and a = 128 give (25600 + 127) / 255 = 100. The transform
// maps destination to source, so its factor is source size over box size: a 145-pixel-wide picture
// in a 290-pixel box gives 0.5.
PixmanPicture MakePixmanPicture(const graphics::Bitmap& picture, const Rect& dest) {
  PixmanPicture result;
  // Opaque pictures use the x8r8g8b8 format, which ignores the alpha byte, so they need no
  // premultiplying.
  const bool partial = picture.transparency != graphics::Transparency::kOpaque;
  result.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t k = 0; k < result.pixels.size(); ++k) {
    const std::uint8_t* p = &picture.pixels[4 * k];  // B, G, R, A
    const std::uint32_t a = p[3];
    const auto pre = [&](std::uint32_t v) { return partial ? (v * a + 127) / 255 : v; };
    result.pixels[k] = (a << 24) | (pre(p[2]) << 16) | (pre(p[1]) << 8) | pre(p[0]);
  }
  result.image.reset(pixman_image_create_bits(partial ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                              picture.width, picture.height, result.pixels.data(),
                                              picture.width * 4));
  pixman_transform_t transform;
  pixman_transform_init_scale(
      &transform, pixman_double_to_fixed(static_cast<double>(picture.width) / dest.Width()),
      pixman_double_to_fixed(static_cast<double>(picture.height) / dest.Height()));
  pixman_image_set_transform(result.image.get(), &transform);
  pixman_image_set_filter(result.image.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
  result.op = partial ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  return result;
}

// The target starts as 0xFFF0F0F0, the same grey as our canvas. Pictures and rectangles are
// prepared before timing, in two vectors that share an index.
void BM_RepaintPixman(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const std::vector<graphics::Bitmap>& pictures = Pictures();
  const int width = kClientWidth * dpi / 96;
  const int height = kClientHeight * dpi / 96;
  std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0xFFF0F0F0u);
  PixmanImage canvas(
      pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, target.data(), width * 4));
  std::vector<PixmanPicture> sources;
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    rects.push_back(Scaled(kBoxes[i].rect_96, dpi));
    // rects.back() is the box just pushed for picture i.
    sources.push_back(MakePixmanPicture(pictures[i], rects.back()));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Rect& r = rects[i];
      // No mask is used. The source origin is 0,0 and the destination is the box's top-left
      // corner, sized to the box.
      pixman_image_composite32(sources[i].op, sources[i].image.get(), nullptr, canvas.get(), 0, 0,
                               0, 0, r.left, r.top, r.Width(), r.Height());
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, dpi);
}

// One box alone, to see where a repaint's time goes: arguments dpi, box index.
void BM_BoxOurs(benchmark::State& state) {
  // range(0) is the density and range(1) the box index, which selects both kBoxes and Pictures().
  // Unlike the repaint, this draws with no clip.
  const int dpi = static_cast<int>(state.range(0));
  const std::size_t i = static_cast<std::size_t>(state.range(1));
  const graphics::Bitmap& picture = Pictures()[i];
  Canvas canvas(kClientWidth * dpi / 96, kClientHeight * dpi / 96, graphics::Rgb(240, 240, 240));
  const Rect r = Scaled(kBoxes[i].rect_96, dpi);
  for (auto _ : state) {
    canvas.DrawImage(picture, r);
    benchmark::DoNotOptimize(canvas.Data());
    benchmark::ClobberMemory();
  }
  state.counters["box_px"] = static_cast<double>(r.Width()) * r.Height();
}

// The pixman picture for box i is made once, outside the timed loop.
void BM_BoxPixman(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const std::size_t i = static_cast<std::size_t>(state.range(1));
  const int width = kClientWidth * dpi / 96;
  const int height = kClientHeight * dpi / 96;
  std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0xFFF0F0F0u);
  PixmanImage canvas(
      pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, target.data(), width * 4));
  const Rect r = Scaled(kBoxes[i].rect_96, dpi);
  const PixmanPicture source = MakePixmanPicture(Pictures()[i], r);
  for (auto _ : state) {
    pixman_image_composite32(source.op, source.image.get(), nullptr, canvas.get(), 0, 0, 0, 0,
                             r.left, r.top, r.Width(), r.Height());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["box_px"] = static_cast<double>(r.Width()) * r.Height();
}

// Run names become, for example, "BM_RepaintOurs/96", which Finalize looks up.
BENCHMARK(BM_RepaintOurs)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintPixman)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);
// ArgsProduct gives six runs: two densities times three boxes.
BENCHMARK(BM_BoxOurs)->ArgsProduct({{96, 192}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxPixman)->ArgsProduct({{96, 192}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// Prints the usual console table, then our time against pixman's for each density.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // OO_Tabular prints user counters such as box_px as table columns.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark, otherwise its one run. CPU
    // time is used: on a shared machine the wall clock also counts other programs.
    for (const Run& run : runs) {
      // Runs with no iterations carry no time, so they are skipped.
      if (run.iterations == 0) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration) {
        singles_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  // Runs after all benchmarks. Nanoseconds per pixel is microseconds times 1000 over the box
  // pixels: 500 us over 250000 pixels gives 2.000. A density is skipped when either time is
  // missing, for instance when a filter left one side out.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU time of one repaint of the three boxes; ns per box pixel; ours / pixman\n");
    std::printf("%-6s %12s %12s %14s %14s %8s\n", "dpi", "ours us", "pixman us", "ours ns/px",
                "pixman ns/px", "ratio");
    for (int dpi : {96, 192}) {
      const double ours = Time("BM_RepaintOurs/" + std::to_string(dpi));
      const double pixman = Time("BM_RepaintPixman/" + std::to_string(dpi));
      if (ours <= 0 || pixman <= 0) continue;
      const double pixels = static_cast<double>(BoxPixels(dpi));
      std::printf("%-6d %12.1f %12.1f %14.3f %14.3f %8.2f\n", dpi, ours, pixman,
                  ours * 1000 / pixels, pixman * 1000 / pixels, ours / pixman);
    }
  }

 private:
  // Prefers the median and falls back to a single run. Returns 0 when neither was recorded, which
  // Finalize treats as missing.
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = singles_.find(name); it != singles_.end()) return it->second;
    return 0;
  }

  // Microseconds per repaint, by benchmark name.
  std::map<std::string, double> medians_;
  // Holds the last iteration run seen for each name.
  std::map<std::string, double> singles_;
};

}  // namespace

// Initialize takes the benchmark flags from argv. Any argument left over makes the program exit
// with 1 before anything runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
