/*
 * Reads a file's bytes for the decoder. The constructor opens the file in binary mode or throws,
 * Read passes fread's count back (0 at the end of the file), and the destructor closes the file.
 */
#include "png/file_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace png {

namespace {

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Falls back to the path as given when it can't be made absolute, so the message still names the
  // file.
  return error ? path : absolute.string();
}

std::string SystemText(int error) { return std::generic_category().message(error); }

}  // namespace

FileSource::FileSource(const std::string& path) : path_(Absolute(path)) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    throw base::EFOpenError("Cannot open file \"" + path_ + "\". " + SystemText(errno));
  }
}

FileSource::~FileSource() { std::fclose(file_); }

std::size_t FileSource::Read(std::uint8_t* buffer, std::size_t size) {
  const std::size_t count = std::fread(buffer, 1, size, file_);
  if (count == 0 && std::ferror(file_) != 0) {
    // errno is saved before the message strings are built, because those calls may change it.
    const int error = errno;
    throw base::Exception("Cannot read file \"" + path_ + "\". " + SystemText(error));
  }
  return count;
}

}  // namespace png
