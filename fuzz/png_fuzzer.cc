// Feeds arbitrary bytes to the PNG reader, once inflating all at once wherever it can and
// once streaming. Any outcome but a decoded picture, an EPngError or the end asked
// for by a progress observer (a crash, a sanitizer report, a leak, another exception, a
// hang) is a finding, and so is any difference between the two: in the picture, or in the
// failure's code and message.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/progress.h"
#include "png/decoder.h"

namespace {

// Hands out the data in pieces of `piece` bytes, as a file read in small blocks would,
// so that chunk headers and CRCs straddle the reader's refills.
class PieceSource final : public png::Source {
 public:
  PieceSource(std::span<const std::uint8_t> data, std::size_t piece) : data_(data), piece_(piece) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    std::size_t count = size < piece_ ? size : piece_;
    if (count > data_.size() - position_) count = data_.size() - position_;
    if (count > 0) std::memcpy(buffer, data_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

// Rewrites every chunk's CRC to match its type and data. Mutated inputs almost never keep a
// correct CRC, so without this nearly every run would stop at the first damaged chunk and
// the code behind the CRC test would go unexplored.
void RepairCrcs(std::vector<std::uint8_t>& file) {
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    if (length > file.size() - at - 12) break;
    const uLong crc = crc32(0L, &file[at + 4], static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) {
      file[at + 8 + length + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += length + 12;
  }
}

// Ends the decoding from its progress report number `stop_at`, as a user's request to stop
// would, so that unwinding from wherever the reader reports is checked for leaks.
struct Stopped {};
class StoppingObserver final : public base::ProgressObserver {
 public:
  explicit StoppingObserver(std::size_t stop_at) : stop_at_(stop_at) {}
  void OnProgress() override {
    if (++reports_ == stop_at_) throw Stopped{};
  }

 private:
  std::size_t stop_at_;
  std::size_t reports_ = 0;
};

// Pictures up to 64 MiB keep every run fast; the limit itself is tested elsewhere.
constexpr png::DecodeLimits kLimits{.max_picture_bytes = std::uint64_t{64} << 20};

// What one decoding made of the input.
struct Outcome {
  bool stopped = false;
  bool decoded = false;
  png::Image image;
  png::ErrorCode code{};
  std::string message;
};

Outcome DecodeOnce(std::span<const std::uint8_t> bytes, png::PixelOrder order, std::size_t piece,
                   png::Inflating inflating) {
  PieceSource source(bytes, piece);
  png::DecodeLimits limits = kLimits;
  limits.inflating = inflating;
  Outcome outcome;
  try {
    outcome.image = png::Decode(source, order, limits);
    outcome.decoded = true;
    const png::Image& image = outcome.image;
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4) {
      std::abort();
    }
  } catch (const png::EPngError& error) {
    if (error.Message().empty()) std::abort();
    outcome.code = error.Code();
    outcome.message = error.Message();
  } catch (const Stopped&) {
    outcome.stopped = true;
  }
  return outcome;
}

bool Alike(const Outcome& a, const Outcome& b) {
  if (a.decoded != b.decoded) return false;
  if (!a.decoded) return a.code == b.code && a.message == b.message;
  return a.image.width == b.image.width && a.image.height == b.image.height &&
         a.image.transparency == b.image.transparency &&
         std::memcmp(a.image.transparent_rgb, b.image.transparent_rgb, 3) == 0 &&
         a.image.pixels == b.image.pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four runs in five see the input with its CRCs repaired, the fifth as it is.
  std::vector<std::uint8_t> repaired;
  std::span<const std::uint8_t> bytes(data, size);
  if (size % 5 != 0) {
    repaired.assign(data, data + size);
    RepairCrcs(repaired);
    bytes = repaired;
  }
  // The input's length picks the byte order and how the source hands the data out.
  const png::PixelOrder order = size % 2 == 0 ? png::PixelOrder::kBgra : png::PixelOrder::kRgba;
  const std::size_t piece = size % 3 == 0 ? size + 1 : 1 + size % 61;
  // One run in seven is ended early, at a report its length picks.
  StoppingObserver observer(1 + size % 23);
  std::optional<base::ProgressScope> scope;
  if (size % 7 == 3) scope.emplace(observer);
  const Outcome chosen = DecodeOnce(bytes, order, piece, png::Inflating::kAuto);
  scope.reset();
  if (chosen.stopped) return 0;
  const Outcome streamed = DecodeOnce(bytes, order, piece, png::Inflating::kStreaming);
  if (!Alike(chosen, streamed)) {
    std::fprintf(stderr, "the two ways differ: %s / %s\n", chosen.message.c_str(),
                 streamed.message.c_str());
    std::abort();
  }
  return 0;
}
