#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace png {

// zlib's streaming inflate, owned for the life of one decoding and released on every path.
class Inflater {
 public:
  // What one step of inflating did.
  enum class Status : std::uint8_t {
    kProgress,   // some input consumed or output produced; more may follow
    kNeedInput,  // nothing more comes out until more input is given
    kStreamEnd,  // the compressed stream is complete
    kDataError,  // zlib rejects the data
  };

  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Gives the next compressed bytes; they must stay valid until they are consumed.
  void SetInput(std::span<const std::uint8_t> input);
  bool HasInput() const { return stream_.avail_in > 0; }

  // Inflates into `out` (at most `size` bytes, size > 0), storing how many were written and,
  // for kDataError, zlib's account of the fault in `fault`. Fails with kOutOfMemory when
  // zlib can't get memory.
  Status Inflate(std::uint8_t* out, std::size_t size, std::size_t* written, std::string* fault);

 private:
  z_stream stream_{};
};

}  // namespace png
