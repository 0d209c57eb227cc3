// FileSource on POSIX systems: reads that would wait. Some files are regular by fstat and
// yet make a read wait for data (the kernel's log in /proc/kmsg, tracefs's trace_pipe); the
// source must fail at once instead, whatever file it is given.

#include "graphics/file_source.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/errors.h"

namespace graphics {
namespace {

namespace fs = std::filesystem;

class FileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("graphics_file_source_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // As /proc names the files this process holds open.
    dir_ = fs::canonical(dir_);
    file_ = dir_ / "car.png";
    std::ofstream(file_, std::ios::binary) << "\x89PNG\r\n\x1A\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path file_;
};

// The descriptor this process holds open on `file`, or -1: a FileSource keeps its own.
int DescriptorOf(const fs::path& file) {
  int found = -1;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::error_code error;
    if (fs::read_symlink(fs::path("/proc/self/fd") / entry->d_name, error) == file) {
      found = std::stoi(entry->d_name);
    }
  }
  closedir(dir);
  return found;
}

TEST_F(FileSourceTest, RegularFileIsReadWithoutWaiting) {
  // The open is made without waiting, and the reads keep that: a file that is regular by
  // fstat can still be one whose reads wait for data.
  FileSource source(file_.string());
  const int fd = DescriptorOf(file_);
  ASSERT_GE(fd, 0);
  const int flags = fcntl(fd, F_GETFL);
  ASSERT_GE(flags, 0);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  // A regular file reads the same either way.
  std::uint8_t bytes[9] = {};
  EXPECT_EQ(source.Read(bytes, sizeof bytes), 8u);
  EXPECT_EQ(std::string(bytes, bytes + 8), "\x89PNG\r\n\x1A\n");
}

TEST_F(FileSourceTest, ReadThatWouldWaitFailsAtOnce) {
  // The file behind the source's descriptor becomes an empty pipe whose writer stays: a
  // read of it has nothing to give now and would wait, as the kernel's log does while it
  // is empty. The source reports that instead of waiting.
  FileSource source(file_.string());
  const int fd = DescriptorOf(file_);
  ASSERT_GE(fd, 0);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(dup3(ends[0], fd, O_CLOEXEC), fd);
  std::uint8_t bytes[8];
  try {
    source.Read(bytes, sizeof bytes);
    ADD_FAILURE() << "the read gave data";
  } catch (const base::EReadError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"" + file_.string() +
                               "\". Reading it would wait for data that may never come");
  }
  close(ends[0]);
  close(ends[1]);
}

// Requests of every size, small ones served from the source's buffer and large ones read
// straight into place, give the file's bytes in order, and the size hint counts down what is
// left.
TEST_F(FileSourceTest, ReadsOfEverySizeGiveTheFileInOrder) {
  std::string content(200000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) {
    content[i] = static_cast<char>((i * 7919) >> 5);
  }
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << content;
  FileSource source(file_.string());
  EXPECT_EQ(source.SizeHint(), content.size());
  std::string read;
  std::size_t requests = 0;
  for (const std::size_t size : {1, 3, 40000, 5, 16384, 16383, 70000, 100000}) {
    std::string piece(size, '\0');
    const std::size_t got = source.Read(reinterpret_cast<std::uint8_t*>(piece.data()), size);
    EXPECT_EQ(got, std::min(size, content.size() - read.size())) << "request " << requests;
    read.append(piece, 0, got);
    EXPECT_EQ(source.SizeHint(), content.size() - read.size()) << "request " << requests;
    ++requests;
  }
  EXPECT_TRUE(read == content);
}

}  // namespace
}  // namespace graphics
#endif  // !defined(_WIN32)
