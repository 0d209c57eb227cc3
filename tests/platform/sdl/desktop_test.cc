/*
 * Checks MayStartDriver against requested SDL video drivers, one parameterised case per request,
 * each saying whether SDL may go on to start x11.
 */
#include "platform/sdl/desktop.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {
namespace {

struct DriverCase {
  const char* requested;
  bool may_start_x11;
};

// Names each case in gtest's output; an empty request would print as nothing, so it shows as SDL's
// own choice.
void PrintTo(const DriverCase& c, std::ostream* os) {
  *os << (*c.requested == '\0' ? "SDL's own choice" : c.requested);
}

class MayStartDriverTest : public testing::TestWithParam<DriverCase> {};

// The X11 desktop prepares before SDL starts exactly when SDL may go on to start x11.
TEST_P(MayStartDriverTest, X11) {
  EXPECT_EQ(MayStartDriver(GetParam().requested, "x11"), GetParam().may_start_x11);
}

// The cases expect x11 to count anywhere in a comma-separated list and in any letter case, while
// x1, x111 and empty items match nothing.
INSTANTIATE_TEST_SUITE_P(Requests, MayStartDriverTest,
                         testing::Values(DriverCase{"", true}, DriverCase{"x11", true},
                                         DriverCase{"X11", true}, DriverCase{"wayland,x11", true},
                                         DriverCase{"x11,wayland", true},
                                         DriverCase{"wayland", false},
                                         DriverCase{"offscreen", false}, DriverCase{"dummy", false},
                                         DriverCase{"x1", false}, DriverCase{"x111", false},
                                         DriverCase{",", false}, DriverCase{"wayland,", false}));

}  // namespace
}  // namespace platform
