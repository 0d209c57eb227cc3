#include "platform/sdl/x11/x11_visual.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

struct MaskCase {
  const char* name;
  std::uint32_t color;
  unsigned long red_mask;
  unsigned long green_mask;
  unsigned long blue_mask;
  unsigned long pixel;
};

TEST(MaskedPixelTest, ScalesEachChannelToItsMaskRoundedAndShiftsItIntoPlace) {
  constexpr unsigned long kR30 = 0x3ff00000, kG30 = 0xffc00, kB30 = 0x3ff;
  // Xvfb's 8-bit TrueColor: red in the low three bits, blue in the top two.
  constexpr unsigned long kR8 = 0x07, kG8 = 0x38, kB8 = 0xc0;
  const MaskCase cases[] = {
      {"24 bits unchanged", 0xff123456, 0xff0000, 0xff00, 0xff, 0x123456},
      {"alpha ignored", 0x00123456, 0xff0000, 0xff00, 0xff, 0x123456},
      {"BGR order", 0xff123456, 0xff, 0xff00, 0xff0000, 0x563412},
      {"30-bit white", 0xffffffff, kR30, kG30, kB30, 0x3fffffff},
      // 128 is 513.5 of 1023, which rounds up.
      {"30-bit grey 128", 0xff808080, kR30, kG30, kB30, (514ul << 20) | (514ul << 10) | 514},
      {"30-bit ACC green", 0xff00b050, kR30, kG30, kB30, (706ul << 10) | 321},
      {"8-bit white", 0xffffffff, kR8, kG8, kB8, 0xff},
      {"8-bit black", 0xff000000, kR8, kG8, kB8, 0x00},
      {"8-bit pure green", 0xff00ff00, kR8, kG8, kB8, 0x38},
      // Red 176 is 4.8 of 7, green 80 is 2.2 of 7, blue 80 is 1.3 of 3: to nearest.
      {"8-bit rounded", 0xffb05050, kR8, kG8, kB8, 5 | (2 << 3) | (1 << 6)},
      {"button face 240 in 8 bits", 0xfff0f0f0, kR8, kG8, kB8, 7 | (7 << 3) | (3 << 6)},
      {"a channel without bits", 0xffffffff, 0xf800, 0x7e0, 0, 0xffe0},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskedPixel(c.color, c.red_mask, c.green_mask, c.blue_mask), c.pixel);
  }
}

}  // namespace
}  // namespace platform
