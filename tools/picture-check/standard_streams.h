#pragma once

#include <cstddef>
#include <string_view>

namespace picture_check {

// Makes sure standard input, output and error each have a descriptor before the tool
// opens any file: one that was closed at start gets /dev/null, so that no file the tool
// opens takes its number (the "ok" line would land in the picture's file otherwise).
// Which ones were closed is remembered, and a write to one of them fails.
void ReserveStandardStreams();

// Whether standard stream `fd` (0, 1 or 2) was closed when the tool started.
bool WasClosedAtStart(int fd);

// Writes all of `data` to `fd`, through interruptions and short writes; waits for a
// descriptor that someone left non-blocking instead of spinning on it. Returns 0, or the
// errno value of the write that failed.
int WriteAll(int fd, const void* data, std::size_t size);

// Writes `text` whole to standard output (1) or standard error (2); throws base::Exception
// "Cannot write to standard output. <reason>" when it can't, also when the stream was
// closed at start.
void WriteToStandardStream(int fd, std::string_view text);

// "standard output" or "standard error", as messages name the stream `fd`.
const char* StandardStreamName(int fd);

}  // namespace picture_check
