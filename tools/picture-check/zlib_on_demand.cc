// zlib, loaded when the reader first inflates through it rather than at start.
//
// The reader inflates a picture's image data with its own code and computes its checksums
// with libdeflate; zlib's streaming inflate is left for what its own code doesn't take. Yet a
// program that names zlib is made to wait, at every start, while the loader maps the library
// and runs its relocations: about a fifteenth of a small picture's check. The link sends the
// reader's calls of zlib's inflate here (--wrap in CMakeLists.txt), and the first of them
// loads zlib and hands it the stream, so that zlib does all of that stream.

#include <zlib.h>

#include <cstdint>

#include "on_demand.h"

namespace picture_check {
namespace {

// zlib's name as the loader knows it: the same for every zlib 1.x.
constexpr const char* kZlib = "libz.so.1";

template <typename Function>
Function* ZlibFunction(const char* name) {
  return reinterpret_cast<Function*>(SymbolOnDemand(kZlib, name));
}

}  // namespace
}  // namespace picture_check

extern "C" {

// The first call of a stream: loads zlib, or throws base::Exception (through the reader,
// to the tool's report) when it can't be loaded.
int __wrap_inflateInit_(z_streamp stream, const char* version, int stream_size) {
  static const auto function =
      picture_check::ZlibFunction<int(z_streamp, const char*, int)>("inflateInit_");
  return function(stream, version, stream_size);
}

int __wrap_inflate(z_streamp stream, int flush) {
  static const auto function = picture_check::ZlibFunction<int(z_streamp, int)>("inflate");
  return function(stream, flush);
}

int __wrap_inflateEnd(z_streamp stream) {
  static const auto function = picture_check::ZlibFunction<int(z_streamp)>("inflateEnd");
  return function(stream);
}

}  // extern "C"
