// FileSource on POSIX systems: open(2), fstat(2), read(2).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/exception.h"
#include "graphics/errors.h"
#include "graphics/file_source.h"

namespace graphics {

std::string FileSource::AbsolutePath(const std::string& filename) {
  if (!filename.empty() && filename.front() == '/') return filename;
  std::vector<char> directory(256);
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    // A current directory that has been removed, or can't be named, leaves the name as
    // given: the message still says which file was meant.
    if (errno != ERANGE) return filename;
    directory.resize(directory.size() * 2);
  }
  std::string path(directory.data());
  if (path.empty() || path.back() != '/') path += '/';
  return path + filename;
}

std::string FileSource::SystemErrorText(SystemError error) {
  std::string text = std::strerror(error);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 0x20 || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

namespace {

// Why a file that opened is still no picture file, or an empty text for a regular file.
std::string NotRegularReason(mode_t mode) {
  // A directory keeps the system's own words, as for every other name that can't be read.
  if (S_ISDIR(mode)) return FileSource::SystemErrorText(EISDIR);
  if (S_ISREG(mode)) return {};
  if (S_ISFIFO(mode)) return "Is a named pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
  if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
  return "Is not a regular file";
}

}  // namespace

FileSource::FileSource(const std::string& filename) : filename_(filename) {
  // A named pipe would block the open until some writer came, and a terminal could become
  // the process's controlling one: the file is opened without waiting and without that, and
  // only a regular file is read. Anything else under a picture's name (a pipe, a device
  // such as /dev/zero, a directory) is refused here, which is clearer than whatever reading
  // it would do. The descriptor stays non-blocking for the reads: a few files are regular
  // by fstat and still make a read wait for data that may never come (the kernel's log in
  // /proc/kmsg, tracefs's trace_pipe), and an ordinary file reads the same either way.
  do {
    fd_ = open(filename.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd_ < 0 && errno == EINTR);
  std::string reason;
  if (fd_ < 0) {
    reason = SystemErrorText(errno);
  } else {
    struct stat status;
    if (fstat(fd_, &status) != 0) {
      reason = SystemErrorText(errno);
    } else {
      reason = NotRegularReason(status.st_mode);
      size_ = static_cast<std::uint64_t>(status.st_size);
    }
    if (!reason.empty()) {
      close(fd_);
      fd_ = -1;
    }
  }
  if (!reason.empty()) {
    throw base::EFOpenError("Cannot open file \"" + AbsolutePath(filename) + "\". " + reason);
  }
}

FileSource::~FileSource() {
  if (fd_ >= 0) close(fd_);
}

std::size_t FileSource::ReadSystem(std::uint8_t* into, std::size_t size) {
  ssize_t got;
  do {
    got = read(fd_, into, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // A read that would wait is refused at once, like the open of a pipe: waiting would
    // hold the program until the file chose to give data, and it may never do so.
    const std::string reason = errno == EAGAIN || errno == EWOULDBLOCK
                                   ? "Reading it would wait for data that may never come"
                                   : SystemErrorText(errno);
    throw base::EReadError("Cannot read file \"" + AbsolutePath(filename_) + "\". " + reason);
  }
  read_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

}  // namespace graphics
