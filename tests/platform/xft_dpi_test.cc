#include "platform/xft_dpi.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct DpiCase {
  std::string resources;
  int expected;
};

class XftDpiTest : public testing::TestWithParam<DpiCase> {};

TEST_P(XftDpiTest, ReadsTheDensity) {
  EXPECT_EQ(ParseXftDpi(GetParam().resources), GetParam().expected) << GetParam().resources;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XftDpiTest,
    testing::Values(
        // As xrdb writes it, alone and among other resources.
        DpiCase{"Xft.dpi:\t120\n", 120},
        DpiCase{"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        DpiCase{"Xft.hinting:\t1\nXft.dpi:\t192", 192},
        // Fractions round to the nearest integer, halves up.
        DpiCase{"Xft.dpi: 119.6\n", 120}, DpiCase{"Xft.dpi: 96.4\n", 96},
        DpiCase{"Xft.dpi: 119.5\n", 120},
        // Blanks around the name and the value, and a line end from another system.
        DpiCase{"  Xft.dpi  :  120  \n", 120}, DpiCase{"Xft.dpi:\t120\r\n", 120},
        // None set: the default.
        DpiCase{"", 96}, DpiCase{"Xft.antialias:\t1\n", 96}, DpiCase{"Xft.dpiX:\t120\n", 96},
        DpiCase{"Xcursor.dpi:\t120\n", 96}, DpiCase{"*dpi:\t120\n", 96},
        // Not a usable number: the default.
        DpiCase{"Xft.dpi:\n", 96}, DpiCase{"Xft.dpi: abc\n", 96},
        DpiCase{"Xft.dpi: 120 dots\n", 96}, DpiCase{"Xft.dpi: 0\n", 96},
        DpiCase{"Xft.dpi: -120\n", 96}, DpiCase{"Xft.dpi: nan\n", 96},
        DpiCase{"Xft.dpi: inf\n", 96},
        // Out of range: the nearest end.
        DpiCase{"Xft.dpi: 5000\n", 960}, DpiCase{"Xft.dpi: 1e300\n", 960},
        DpiCase{"Xft.dpi: 10\n", 24}));

}  // namespace
}  // namespace platform
