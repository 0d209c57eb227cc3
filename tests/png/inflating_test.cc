// The two ways of inflating the image data, all at once and as a stream, side by side: the
// bound between them and the faults that only the streaming reading can place.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/exception.h"
#include "both_ways.h"
#include "png/decoder.h"
#include "support/png_builder.h"

namespace {

using png_builder::Bytes;
using png_builder::Compress;
using png_builder::PngBuilder;

// A 16-bit RGBA picture of `side` x `side` pixels, all zero: eight inflated bytes a pixel
// against the four it decodes to, so its inflated data passes the bound at a modest size.
Bytes ZeroRgba16(std::uint32_t side) {
  const Bytes rows(std::size_t{side} * (std::size_t{side} * 8 + 1), 0);
  return PngBuilder()
      .Signature()
      .Header(side, side, 16, 6)
      .ImageData(Compress(rows, 1))
      .End()
      .Build();
}

TEST(Inflating, AllAtOnceUpToTheBoundThenStreaming) {
  // 2896 rows of 23169 bytes lie within 64 MiB; 2897 rows of 23177 bytes don't.
  const Bytes within = ZeroRgba16(2896);
  const Bytes past = ZeroRgba16(2897);
  EXPECT_TRUE(both_ways::ExpectAlike(within).inflated_at_once);
  const both_ways::Outcome streamed = both_ways::ExpectAlike(past);
  EXPECT_TRUE(streamed.decoded) << streamed.message;
  EXPECT_FALSE(streamed.inflated_at_once);
}

// A source that hands out its bytes and then fails, as a file on a failing disk does.
class FailingSource final : public png::Source {
 public:
  FailingSource(const Bytes& bytes, std::size_t good) : bytes_(bytes), good_(good) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    if (position_ == good_) throw base::Exception("The disk failed.");
    const std::size_t count = std::min(size, good_ - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  const Bytes& bytes_;
  std::size_t good_;
  std::size_t position_ = 0;
};

// A 512 x 512 grey picture whose image data, stored uncompressed, comes in four chunks large
// enough to be inflated as each arrives; with `bad_filter`, its first row names filter type 7.
Bytes FourChunkGrey(bool bad_filter) {
  Bytes rows(512 * 513, 0x11);
  for (std::size_t y = 0; y < 512; ++y) rows[y * 513] = 0;
  if (bad_filter) rows[0] = 7;
  return PngBuilder()
      .Signature()
      .Header(512, 512, 8, 0)
      .ImageData(Compress(rows, 0), 4)
      .End()
      .Build();
}

TEST(Inflating, OnItsOwnTheReaderTakesAllAtOnceEveryPictureWithinTheBound) {
  // Image data that inflates to hundreds of times its size, data stored uncompressed in
  // several chunks, and a picture of a few bytes.
  const Bytes tiny = PngBuilder()
                         .Signature()
                         .Header(2, 2, 8, 0)
                         .ImageData(Compress(Bytes{0, 1, 2, 1, 3, 4}, 9))
                         .End()
                         .Build();
  for (const Bytes& file : {ZeroRgba16(512), FourChunkGrey(false), tiny}) {
    const both_ways::Outcome outcome = both_ways::DecodeOneWay(file, png::Inflating::kAuto);
    EXPECT_TRUE(outcome.decoded) << outcome.message;
    EXPECT_TRUE(outcome.inflated_at_once);
  }
}

// Image data in a small chunk and then a large one, which together fit the reader's input
// buffer: streaming, the large chunk once overwrote the small one's data gathered before it.
TEST(Inflating, StreamingKeepsTheDataGatheredBeforeALargeChunk) {
  constexpr std::uint32_t kWidth = 120;
  constexpr std::uint32_t kHeight = 100;
  Bytes rows;
  std::uint32_t noise = 1;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < kWidth * 3; ++x) {
      noise = noise * 1103515245u + 12345u;
      rows.push_back(static_cast<std::uint8_t>(noise >> 16));
    }
  }
  const Bytes data = Compress(rows, 6);
  ASSERT_GT(data.size(), 33000u) << "the second chunk must be a large one";
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(kWidth, kHeight, 8, 2)
                         .Chunk("IDAT", Bytes(data.begin(), data.begin() + 1000))
                         .Chunk("IDAT", Bytes(data.begin() + 1000, data.end()))
                         .End()
                         .Build();
  const both_ways::Outcome outcome = both_ways::ExpectAlike(file);
  EXPECT_TRUE(outcome.decoded) << outcome.message;
}

TEST(Inflating, FailureOfTheSourceInTheImageDataComesAfterTheFaultsBeforeIt) {
  for (const bool bad_filter : {false, true}) {
    const Bytes file = FourChunkGrey(bad_filter);
    // The source fails inside the last image data chunk.
    const std::size_t good = file.size() - 12 - 40;
    for (const png::Inflating way : {png::Inflating::kStreaming, png::Inflating::kAuto}) {
      FailingSource source(file, good);
      const both_ways::Outcome outcome = both_ways::DecodeOneWay(file, way, {}, &source);
      SCOPED_TRACE(std::string(bad_filter ? "bad filter, " : "") +
                   (way == png::Inflating::kAuto ? "all at once" : "streaming"));
      EXPECT_FALSE(outcome.decoded);
      if (bad_filter) {
        EXPECT_EQ(outcome.code, "kFilterType");
      } else {
        EXPECT_EQ(outcome.message, "The disk failed.");
      }
    }
  }
}

}  // namespace
