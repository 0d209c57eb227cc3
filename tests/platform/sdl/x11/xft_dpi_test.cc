#include "platform/sdl/x11/xft_dpi.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct DpiCase {
  const char* name;
  std::string resources;
  int expected;
};

void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.name; }

class XftDpiTest : public testing::TestWithParam<DpiCase> {};

TEST_P(XftDpiTest, ReadsTheDensity) {
  EXPECT_EQ(ParseXftDpi(GetParam().resources), GetParam().expected) << GetParam().resources;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XftDpiTest,
    testing::Values(
        // As xrdb writes it, alone and among other resources.
        DpiCase{"Alone", "Xft.dpi:\t120\n", 120},
        DpiCase{"AmongOthers", "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        DpiCase{"LastWithoutLineEnd", "Xft.hinting:\t1\nXft.dpi:\t192", 192},
        // Fractions round to the nearest integer, halves up.
        DpiCase{"FractionUp", "Xft.dpi: 119.6\n", 120},
        DpiCase{"FractionDown", "Xft.dpi: 96.4\n", 96}, DpiCase{"HalfUp", "Xft.dpi: 119.5\n", 120},
        // Blanks around the name and the value, and a line end from another system.
        DpiCase{"BlanksAround", "  Xft.dpi  :  120  \n", 120},
        DpiCase{"CarriageReturn", "Xft.dpi:\t120\r\n", 120},
        // None set: the default.
        DpiCase{"EmptyDatabase", "", 96}, DpiCase{"OtherResourcesOnly", "Xft.antialias:\t1\n", 96},
        DpiCase{"LongerName", "Xft.dpiX:\t120\n", 96},
        DpiCase{"OtherProgramsDpi", "Xcursor.dpi:\t120\n", 96},
        DpiCase{"Wildcard", "*dpi:\t120\n", 96},
        // Not a usable number: the default.
        DpiCase{"NoValue", "Xft.dpi:\n", 96}, DpiCase{"Letters", "Xft.dpi: abc\n", 96},
        DpiCase{"TrailingWord", "Xft.dpi: 120 dots\n", 96}, DpiCase{"Zero", "Xft.dpi: 0\n", 96},
        DpiCase{"Negative", "Xft.dpi: -120\n", 96}, DpiCase{"NotANumber", "Xft.dpi: nan\n", 96},
        DpiCase{"Infinity", "Xft.dpi: inf\n", 96},
        // Out of range: the nearest end.
        DpiCase{"TooLarge", "Xft.dpi: 5000\n", 960},
        DpiCase{"HugeExponent", "Xft.dpi: 1e300\n", 960},
        DpiCase{"TooSmall", "Xft.dpi: 10\n", 24}));

}  // namespace
}  // namespace platform
