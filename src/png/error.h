#pragma once

#include <string>

#include "png/decoder.h"

namespace png {

// Raises the reading failure `code` with its user-facing message.
[[noreturn]] void Fail(ErrorCode code, std::string message);

// "1 byte", "13 bytes".
std::string ByteCount(std::uint64_t count);

// A size for a message: "16 MiB" for a whole number of mebibytes, else as ByteCount does.
std::string SizeText(std::uint64_t bytes);

// "PLTE" from a chunk type word, with anything but letters shown as '?'.
std::string ChunkName(const char type[4]);

}  // namespace png
