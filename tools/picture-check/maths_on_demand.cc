// The maths library, loaded when the reader first needs it rather than at start.
//
// Of the maths library the reader calls pow and lround alone, and only to build the table
// of a picture with a gamma chunk. Most pictures have none, yet a program that names the
// library is made to wait, at every start, while the loader maps it and runs its
// relocations: about a tenth of a small picture's check. The link sends the reader's calls
// of the two functions here (--wrap in CMakeLists.txt), and the first of them loads the
// library and takes its own functions, so that a gamma table is the same to the bit.

#include <gnu/lib-names.h>
#include <unistd.h>

#include <string>

#include "base/exception.h"
#include "on_demand.h"
#include "standard_streams.h"

namespace picture_check {
namespace {

struct Maths {
  double (*pow)(double, double) = nullptr;
  long (*lround)(double) = nullptr;
};

// The reader calls these as functions that never throw, so a library that can't be loaded
// ends the tool here, with the tool's own kind of failure. It comes with the C library
// itself, so this is for a broken system alone.
Maths Load() {
  try {
    Maths maths;
    maths.pow = reinterpret_cast<double (*)(double, double)>(SymbolOnDemand(LIBM_SO, "pow"));
    maths.lround = reinterpret_cast<long (*)(double)>(SymbolOnDemand(LIBM_SO, "lround"));
    return maths;
  } catch (const base::Exception& failure) {
    const std::string line = "error: " + failure.Message() + "\n";
    if (!WasClosedAtStart(2)) WriteAll(2, line.data(), line.size());
    _exit(1);
  }
}

const Maths& TheMaths() {
  static const Maths maths = Load();
  return maths;
}

}  // namespace
}  // namespace picture_check

extern "C" {

double __wrap_pow(double base, double exponent) {
  return picture_check::TheMaths().pow(base, exponent);
}

long __wrap_lround(double value) { return picture_check::TheMaths().lround(value); }

}  // extern "C"
