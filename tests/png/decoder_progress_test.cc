// The reader's progress reports: how often they come while a large picture is decoded or a
// large file is read, and what happens when the one watching ends the work from a report.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/progress.h"
#include "png/decoder.h"
#include "support/png_builder.h"

namespace {

using png_builder::Bytes;
using png_builder::Compress;
using png_builder::PngBuilder;
using png_builder::RawPicture;
using png_builder::Scanlines;

// Thrown by the observer to end the work; deliberately no EPngError, so that it can't be
// mistaken for a fault of the file.
struct Stop {
  int at_report = 0;
};

// Counts the reports and, when told to, throws Stop at report number `stop_at` (from 1).
class CountingObserver final : public base::ProgressObserver {
 public:
  explicit CountingObserver(int stop_at = 0) : stop_at_(stop_at) {}
  void OnProgress() override {
    ++reports_;
    if (reports_ == stop_at_) throw Stop{reports_};
  }
  int Reports() const { return reports_; }

 private:
  int stop_at_;
  int reports_ = 0;
};

// A picture of `side` x `side` grey pixels, all zero: a few kilobytes of file that decode to
// side * side * 4 bytes.
Bytes BlackSquare(std::uint32_t side, std::uint8_t interlace = 0) {
  Bytes rows;
  if (interlace == 0) {
    rows.assign((std::size_t{side} + 1) * side, 0);
  } else {
    rows = Scanlines(
        RawPicture{side, side, 8, std::vector<std::uint64_t>(std::size_t{side} * side)}, {0}, true);
  }
  return PngBuilder()
      .Signature()
      .Header(side, side, 8, 0, interlace)
      .ImageData(Compress(rows, 9))
      .End()
      .Build();
}

// A 2 x 2 picture behind `megabytes` text chunks of 1 MiB each.
Bytes TextHeavy(int megabytes) {
  PngBuilder builder;
  builder.Signature().Header(2, 2, 8, 0);
  for (int i = 0; i < megabytes; ++i) builder.Chunk("tEXt", Bytes(std::size_t{1} << 20, 'x'));
  return builder.ImageData(Compress(Bytes(6, 0))).End().Build();
}

TEST(DecoderProgress, LargePictureFromASmallFileReportsAsItDecodes) {
  // 4096 x 4096 pixels, 64 MiB decoded from about 70 KiB of file: the reports come from the
  // decoding, at least one for every MiB of pixels.
  const Bytes file = BlackSquare(4096);
  ASSERT_LT(file.size(), std::size_t{256} << 10);
  CountingObserver observer;
  png::Image image;
  {
    base::ProgressScope scope(observer);
    image = png::Decode(file);
  }
  EXPECT_EQ(image.pixels.size(), std::size_t{64} << 20);
  EXPECT_GE(observer.Reports(), 64);
}

TEST(DecoderProgress, InterlacedPictureReportsAsItDecodes) {
  const Bytes file = BlackSquare(2048, 1);
  CountingObserver observer;
  base::ProgressScope scope(observer);
  EXPECT_EQ(png::Decode(file).pixels.size(), std::size_t{16} << 20);
  EXPECT_GE(observer.Reports(), 16);
}

TEST(DecoderProgress, LargeFileReportsAsItIsRead) {
  // 8 MiB of text around a picture of 16 bytes: the reports come from the reading, at least
  // one for every 128 KiB.
  const Bytes file = TextHeavy(8);
  CountingObserver observer;
  base::ProgressScope scope(observer);
  EXPECT_EQ(png::Decode(file).width, 2u);
  EXPECT_GE(observer.Reports(), 64);
}

TEST(DecoderProgress, ObserverEndsTheWorkAtAnyReport) {
  // Ended at the first report (before the signature is read), early in the reading and deep
  // in the decoding: the observer's own exception comes out, not a reading fault, and the
  // next decoding on the thread is unaffected.
  struct Case {
    std::string name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"plain", BlackSquare(2048)},
      {"interlaced", BlackSquare(1024, 1)},
      {"text", TextHeavy(2)},
  };
  for (const Case& c : cases) {
    for (const int stop_at : {1, 2, 5, 12}) {
      CountingObserver observer(stop_at);
      {
        base::ProgressScope scope(observer);
        try {
          png::Decode(c.file);
          ADD_FAILURE() << c.name << " " << stop_at << ": decoded to the end";
        } catch (const Stop& stop) {
          EXPECT_EQ(stop.at_report, stop_at) << c.name;
        } catch (const png::EPngError& error) {
          ADD_FAILURE() << c.name << " " << stop_at << ": " << error.Message();
        }
      }
      EXPECT_EQ(observer.Reports(), stop_at) << c.name;
      EXPECT_FALSE(png::Decode(c.file).pixels.empty()) << c.name;
    }
  }
}

}  // namespace
