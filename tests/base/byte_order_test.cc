/*
 * Reads one buffer in each width and order. 0xFE and 0x80 have the top bit set, so a
 * sign-extending read would show up as high one bits.
 */
#include "base/byte_order.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(ByteOrderTest, ReadsEachWidthInEachOrderWithoutSignExtension) {
  const std::uint8_t bytes[] = {0xFE, 0x01, 0x80, 0x7F};
  EXPECT_EQ(ReadBigEndian16(bytes), 0xFE01u);
  EXPECT_EQ(ReadBigEndian32(bytes), 0xFE01807Fu);
  EXPECT_EQ(ReadLittleEndian16(bytes), 0x01FEu);
  EXPECT_EQ(ReadLittleEndian32(bytes), 0x7F8001FEu);
}

}  // namespace
}  // namespace base
