/*
 * Wraps one zlib inflate stream. The constructor starts the stream, SetInput hands it the next
 * compressed bytes, and repeated Inflate calls fill output buffers and turn each zlib result into
 * a Status. The destructor ends the stream.
 */
#include "png/inflater.h"

#include <string>

#include "png/error.h"

namespace png {

Inflater::Inflater() {
  // stream_ starts zeroed, with null allocator fields, so zlib uses its default allocator.
  const int result = inflateInit(&stream_);
  if (result == Z_MEM_ERROR) {
    Fail(ErrorCode::kOutOfMemory, "There is not enough memory to load the PNG picture.");
  }
  if (result != Z_OK) {
    Fail(ErrorCode::kCompressedData,
         "The PNG picture cannot be read: its decompressor could not be started.");
  }
}

Inflater::~Inflater() { inflateEnd(&stream_); }

void Inflater::SetInput(std::span<const std::uint8_t> input) {
  stream_.next_in = const_cast<Bytef*>(input.data());
  stream_.avail_in = static_cast<uInt>(input.size());
}

Inflater::Status Inflater::Inflate(std::uint8_t* out, std::size_t size, std::size_t* written,
                                   std::string* fault) {
  stream_.next_out = out;
  stream_.avail_out = static_cast<uInt>(size);
  const int result = inflate(&stream_, Z_NO_FLUSH);
  *written = size - stream_.avail_out;
  switch (result) {
    case Z_OK:
      return Status::kProgress;
    case Z_STREAM_END:
      return Status::kStreamEnd;
    // Because size is positive, this result means zlib can go no further with the input it has.
    case Z_BUF_ERROR:
      return Status::kNeedInput;
    case Z_MEM_ERROR:
      // Fail never returns, so this case cannot fall into the next one.
      Fail(ErrorCode::kOutOfMemory, "There is not enough memory to load the PNG picture.");
    case Z_NEED_DICT:
      // PNG's zlib streams never use a preset dictionary.
      *fault = "it asks for a preset dictionary";
      return Status::kDataError;
    default:
      *fault = stream_.msg != nullptr ? stream_.msg : "unknown fault";
      return Status::kDataError;
  }
}

}  // namespace png
