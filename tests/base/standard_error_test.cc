#include "base/standard_error.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Points the standard error stream's descriptor at a scratch file while it lives.
class CapturedStandardError {
 public:
  CapturedStandardError() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~CapturedStandardError() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

  // What reached the descriptor so far, without flushing anything first: a writer that
  // left its text in a buffer shows here as missing text.
  std::string Text() const {
    std::string text;
    char buffer[256];
    ssize_t got;
    off_t offset = 0;
    while ((got = pread(fileno(file_), buffer, sizeof buffer, offset)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      offset += got;
    }
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

TEST(StandardError, WritesThePartsInOrderAndAtOnce) {
  const CapturedStandardError captured;
  const std::string owned = "picture.png";
  base::WriteToStandardError({"dashboard: ", owned, std::string_view("ab\0c", 4), "\n"});
  EXPECT_EQ(captured.Text(), std::string("dashboard: picture.pngab\0c\n", 27));
}

TEST(StandardError, NoPartsWriteNothing) {
  const CapturedStandardError captured;
  base::WriteToStandardError({});
  base::WriteToStandardError({"", ""});
  EXPECT_EQ(captured.Text(), "");
}

}  // namespace
#endif
