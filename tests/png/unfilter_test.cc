// The vector and plain unfiltering against the PNG standard's definitions, reconstructed
// byte by byte with the predictor the test encoder filters by.

#include "png/unfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "support/png_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reconstructs `row` as the PNG standard defines each filter, byte by byte.
Bytes Reference(std::uint8_t type, const Bytes& filtered, const Bytes& above, unsigned stride) {
  Bytes out(filtered.size());
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    const int a = i >= stride ? out[i - stride] : 0;
    const int c = i >= stride ? above[i - stride] : 0;
    out[i] = static_cast<std::uint8_t>(filtered[i] + png_builder::Predictor(type, a, above[i], c));
  }
  return out;
}

// Random bytes, or a smooth ramp with a little noise, where Paeth picks each of a, b and c.
Bytes Data(std::size_t size, std::mt19937& random, bool smooth) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(smooth ? i * 3 + random() % 4 : random());
  }
  return bytes;
}

TEST(Unfilter, MatchesTheStandardForEveryStrideAndLength) {
  std::mt19937 random(42);
  for (unsigned stride = 1; stride <= 8; ++stride) {
    for (std::size_t pixels = 0; pixels <= 37; ++pixels) {
      const std::size_t length = pixels * stride;
      for (std::uint8_t type = 0; type <= 4; ++type) {
        for (const bool smooth : {false, true}) {
          const Bytes filtered = Data(length, random, smooth);
          const Bytes above = Data(length, random, smooth);
          const Bytes expected = Reference(type, filtered, above, stride);
          Bytes fast = filtered;
          ASSERT_TRUE(png::Unfilter(type, fast.data(), above.data(), length, stride));
          ASSERT_EQ(fast, expected)
              << "stride " << stride << " length " << length << " type " << int{type};
          Bytes plain = filtered;
          ASSERT_TRUE(png::UnfilterScalar(type, plain.data(), above.data(), length, stride));
          ASSERT_EQ(plain, expected)
              << "stride " << stride << " length " << length << " type " << int{type};
        }
      }
    }
  }
}

TEST(Unfilter, PaethRowsAtOnceMatchTheStandard) {
  std::mt19937 random(11);
  for (unsigned stride = 1; stride <= 8; ++stride) {
    const unsigned rows = png::PaethBatchRows(stride);
    ASSERT_GE(rows, 1u);
    ASSERT_LE(rows, 16u);
    for (std::size_t pixels = 0; pixels <= 40; ++pixels) {
      const std::size_t length = pixels * stride;
      // Full batches, and shorter runs down to a single row.
      for (const unsigned count : {rows, rows - rows / 2, 1u}) {
        for (const bool smooth : {false, true}) {
          // The row above and each row lie in buffers of their own, with guard bytes after
          // them (the reader's rows are followed by at least one more byte).
          const Bytes above = Data(length + 8, random, smooth);
          std::vector<Bytes> buffers;
          std::vector<Bytes> expected;
          for (unsigned r = 0; r < count; ++r) {
            Bytes buffer = Data(length + 16, random, smooth);
            const Bytes filtered(buffer.begin() + 8,
                                 buffer.begin() + 8 + static_cast<std::ptrdiff_t>(length));
            expected.push_back(Reference(
                4, filtered,
                r == 0 ? Bytes(above.begin(), above.begin() + static_cast<std::ptrdiff_t>(length))
                       : expected.back(),
                stride));
            buffers.push_back(std::move(buffer));
          }
          const std::vector<Bytes> before = buffers;
          std::vector<std::uint8_t*> pointers;
          for (Bytes& buffer : buffers) pointers.push_back(buffer.data() + 8);
          png::UnfilterPaethRows(pointers.data(), count, above.data(), length, stride);
          for (unsigned r = 0; r < count; ++r) {
            const Bytes got(buffers[r].begin() + 8,
                            buffers[r].begin() + 8 + static_cast<std::ptrdiff_t>(length));
            ASSERT_EQ(got, expected[r])
                << "stride " << stride << " pixels " << pixels << " row " << r;
            ASSERT_TRUE(std::equal(buffers[r].begin(), buffers[r].begin() + 8, before[r].begin()));
            ASSERT_TRUE(std::equal(buffers[r].end() - 8, buffers[r].end(), before[r].end() - 8));
          }
        }
      }
    }
  }
}

TEST(Unfilter, LeavesNeighbouringBytesAlone) {
  // Rows sit side by side in the reader's window; unfiltering one must not touch the next.
  std::mt19937 random(7);
  for (unsigned stride = 1; stride <= 8; ++stride) {
    for (std::uint8_t type = 0; type <= 4; ++type) {
      Bytes buffer = Data(stride * 10 + 16, random, false);
      const Bytes above = Data(stride * 10, random, false);
      const Bytes before = buffer;
      png::Unfilter(type, buffer.data() + 8, above.data(), stride * 10, stride);
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 8, before.begin()));
      EXPECT_TRUE(std::equal(buffer.end() - 8, buffer.end(), before.end() - 8));
    }
  }
}

TEST(Unfilter, UnknownTypeIsRefusedAndChangesNothing) {
  Bytes row = {1, 2, 3, 4, 5, 6};
  const Bytes above = {9, 9, 9, 9, 9, 9};
  for (const std::uint8_t type : {5, 6, 128, 255}) {
    EXPECT_FALSE(png::Unfilter(type, row.data(), above.data(), row.size(), 3));
    EXPECT_FALSE(png::UnfilterScalar(type, row.data(), above.data(), row.size(), 3));
    EXPECT_EQ(row, (Bytes{1, 2, 3, 4, 5, 6}));
  }
}

}  // namespace
