#include "standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/exception.h"

namespace picture_check {
namespace {

bool closed_at_start[3] = {false, false, false};

}  // namespace

void ReserveStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // The lowest free descriptor is `fd`, as every lower one is open by now. Should even
    // /dev/null be missing, the root folder holds the number just as well: nothing is
    // ever read from or written to it.
    int placeholder = open("/dev/null", O_RDWR);
    if (placeholder < 0) placeholder = open("/", O_RDONLY | O_DIRECTORY);
    if (placeholder >= 0 && placeholder != fd) close(placeholder);
  }
}

bool WasClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && closed_at_start[fd]; }

int WriteAll(int fd, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, next, size);
    if (written >= 0) {
      next += written;
      size -= static_cast<std::size_t>(written);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

const char* StandardStreamName(int fd) { return fd == 2 ? "standard error" : "standard output"; }

void WriteToStandardStream(int fd, std::string_view text) {
  const int error = WasClosedAtStart(fd) ? EBADF : WriteAll(fd, text.data(), text.size());
  if (error == 0) return;
  const std::string reason =
      WasClosedAtStart(fd) ? "It is closed" : std::generic_category().message(error);
  throw base::Exception(std::string("Cannot write to ") + StandardStreamName(fd) + ". " + reason);
}

}  // namespace picture_check
