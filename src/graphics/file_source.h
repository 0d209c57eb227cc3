#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_source.h"

namespace graphics {

// A picture file opened read-only by its name as given (a relative name is taken
// against the current directory), read through a small buffer, and closed when the
// source goes, however reading ended. Only a regular file (or a link to one) is read.
// Names are UTF-8 on every system; on Windows they are handed to the system as UTF-16.
class FileSource final : public base::ByteSource {
 public:
  // Throws base::EFOpenError "Cannot open file "<absolute path>". <reason>", the reason
  // being the system's text ("No such file or directory", "Is a directory"; on Windows
  // "The system cannot find the file specified", "Access is denied" for a directory, the
  // sharing violation for a file that another program holds open for writing, and the
  // like) or, for a file that opens but is not a regular one, what it is ("Is a named
  // pipe, not a regular file", "Is a device, not a regular file"). Never waits for a
  // writer or a device.
  explicit FileSource(const std::string& filename);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Throws base::EReadError when the system reports a failure to read, and on POSIX systems also
  // when a read would wait for data ("Reading it would wait for data that may never come").
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override;
  // The file's size at the open, less what has been read.
  std::uint64_t SizeHint() const override;

#if defined(_WIN32)
  using SystemError = unsigned long;  // a DWORD, as GetLastError gives it
#else
  using SystemError = int;  // an errno value
#endif

  // `filename` made absolute against the current directory, without resolving links. On
  // Windows it is the system's full path name of it (GetFullPathNameW): separators become
  // backslashes and "." and ".." are resolved, which is how Windows shows a path.
  static std::string AbsolutePath(const std::string& filename);
  // The system's text for `error` without trailing blanks, line breaks or full stops.
  static std::string SystemErrorText(SystemError error);

 private:
  // Reads what the system gives at once, at most `size` bytes, into `into`; 0 at the end of
  // the file.
  std::size_t ReadSystem(std::uint8_t* into, std::size_t size);

  static constexpr std::size_t kBufferSize = 16 * 1024;

  std::string filename_;
#if defined(_WIN32)
  void* handle_ = nullptr;  // a HANDLE; nullptr while closed
#else
  int fd_ = -1;
#endif
  std::uint64_t size_ = 0;  // at the open
  std::uint64_t read_ = 0;  // taken from the system so far
  std::uint8_t buffer_[kBufferSize];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace graphics
