#include "graphics/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/exception.h"
#include "graphics/errors.h"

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

std::string FileSource::SystemErrorText(int error) {
  std::string text = std::strerror(error);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 0x20 || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

FileSource::FileSource(const std::string& filename) : filename_(filename) {
  do {
    fd_ = open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  int error = fd_ < 0 ? errno : 0;
  // A directory opens for reading here; it is no picture file, and saying so at the
  // open is clearer than the read failure that would follow.
  struct stat status;
  if (error == 0 && fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd_);
    fd_ = -1;
    error = EISDIR;
  }
  if (error != 0) {
    throw base::EFOpenError("Cannot open file \"" + AbsolutePath(filename) + "\". " +
                            SystemErrorText(error));
  }
}

FileSource::~FileSource() {
  if (fd_ >= 0) close(fd_);
}

bool FileSource::Refill() {
  ssize_t got;
  do {
    got = read(fd_, buffer_, kBufferSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    throw EReadError("Cannot read file \"" + AbsolutePath(filename_) + "\". " +
                     SystemErrorText(errno));
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return got > 0;
}

std::size_t FileSource::Read(std::uint8_t* buffer, std::size_t size) {
  // Fills the request whole unless the file ends first, so a reader never sees a short
  // read in the middle of a file.
  std::size_t done = 0;
  while (done < size) {
    if (begin_ == end_ && !Refill()) break;
    const std::size_t count = std::min(size - done, end_ - begin_);
    std::memcpy(buffer + done, buffer_ + begin_, count);
    begin_ += count;
    done += count;
  }
  return done;
}

}  // namespace graphics
