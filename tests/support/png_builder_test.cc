/*
 * Pins the builder's chunk layout byte by byte: a big-endian length, the four-letter type, the
 * data, then a big-endian CRC over type and data; a chunk head is only its first eight bytes.
 */
#include "support/png_builder.h"

#include <gtest/gtest.h>

namespace png_builder {
namespace {

// Every PNG file ends with these twelve bytes; their CRC is the standard's own example.
TEST(PngBuilderTest, ChunksCarryTheirLengthTypeDataAndCrc) {
  EXPECT_EQ(ChunkBytes("IEND", {}),
            (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  const Bytes text = ChunkBytes("tEXt", {'a', 0, 'b'});
  // Three data bytes make 15 in all: length 4, type 4, data 3 and CRC 4.
  ASSERT_EQ(text.size(), 4u + 4u + 3u + 4u);
  EXPECT_EQ(Bytes(text.begin(), text.begin() + 11),
            (Bytes{0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b'}));
  EXPECT_EQ(Bytes(text.end() - 4, text.end()), Be32(Crc("tEXt", {'a', 0, 'b'})));
}

TEST(PngBuilderTest, AChunkHeadIsAChunkWithoutItsDataAndCrc) {
  const Bytes data = {1, 2, 3, 4, 5};
  const Bytes whole = ChunkBytes("IDAT", data);
  EXPECT_EQ(ChunkHead(5, "IDAT"), Bytes(whole.begin(), whole.begin() + 8));
  // The length is written as given, high byte first, whatever data follows.
  EXPECT_EQ(ChunkHead(0x7FFFFFFFu, "cHRM"), (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 'c', 'H', 'R', 'M'}));
}

TEST(PngBuilderTest, FilesStartWithTheSignature) {
  EXPECT_EQ(PngBuilder().Signature().Build(), SignatureBytes());
  EXPECT_EQ(SignatureBytes(), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
}

}  // namespace
}  // namespace png_builder
