// The check that holds all-at-once inflating to what zlib accepts: every stream zlib itself
// writes passes it, whatever the block kinds and code lengths; the streams zlib refuses and
// libdeflate takes are in regressions/.

#include "png/zlib_strictness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflate(const Bytes& raw, int level, int strategy) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
  Bytes out(deflateBound(&stream, static_cast<uLong>(raw.size())));
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Data of several kinds: runs, text-like bytes, noise, and bytes so unevenly spread that
// their codes grow to the longest lengths.
std::vector<Bytes> Samples() {
  std::mt19937 random(19);
  std::vector<Bytes> samples;
  samples.emplace_back();
  samples.push_back(Bytes(100000, 0x42));
  Bytes text;
  for (int i = 0; i < 200000; ++i)
    text.push_back(static_cast<std::uint8_t>("abcde fgh\n"[random() % 10]));
  samples.push_back(text);
  Bytes noise(150000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  samples.push_back(noise);
  Bytes skewed;
  for (int symbol = 0; symbol < 256; ++symbol) {
    // Symbol k appears about 2^(k / 16) times: a spread of codes from 1 to 15 bits.
    const int count = 1 << (symbol / 18);
    for (int i = 0; i < count; ++i) skewed.push_back(static_cast<std::uint8_t>(symbol));
  }
  std::shuffle(skewed.begin(), skewed.end(), random);
  samples.push_back(skewed);
  return samples;
}

TEST(ZlibStrictness, EveryStreamZlibWritesPasses) {
  const std::vector<Bytes> samples = Samples();
  for (std::size_t s = 0; s < samples.size(); ++s) {
    for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
      for (const int level : {0, 1, 6, 9}) {
        const Bytes stream = Deflate(samples[s], level, strategy);
        EXPECT_TRUE(png::ZlibAcceptsBlocks(stream))
            << "sample " << s << ", strategy " << strategy << ", level " << level;
      }
    }
  }
}

TEST(ZlibStrictness, CutOrBrokenStreamsFail) {
  const Bytes stream = Deflate(Samples()[2], 6, Z_DEFAULT_STRATEGY);
  // Cut before its final block ends.
  EXPECT_FALSE(png::ZlibAcceptsBlocks({stream.data(), stream.size() / 2}));
  // A header zlib refuses: a wrong check, a method other than deflate, a preset dictionary.
  for (const auto& header : {Bytes{0x78, 0x9D}, Bytes{0x77, 0x09}, Bytes{0x78, 0xBB}}) {
    Bytes broken = stream;
    broken[0] = header[0];
    broken[1] = header[1];
    EXPECT_FALSE(png::ZlibAcceptsBlocks(broken));
  }
  // Block type 3.
  Bytes reserved = {0x78, 0x9C, 0x07, 0x00};
  EXPECT_FALSE(png::ZlibAcceptsBlocks(reserved));
}

}  // namespace
