#pragma once

#include <cstdio>
#include <string>

#include "png/decoder.h"

namespace png {

// A source over a file, read in the reader's own small blocks, closed with the object.
class FileSource final : public Source {
 public:
  // Opens `path` for reading; fails with base::EFOpenError
  // "Cannot open file "<absolute path>". <system text>".
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Fails with base::Exception "Cannot read file "<absolute path>". <system text>".
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override;

 private:
  std::string path_;  // absolute, for messages
  std::FILE* file_ = nullptr;
};

}  // namespace png
