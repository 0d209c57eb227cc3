// picture-check run as a separate process: what it prints where, the PAM it writes, and its
// exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace {

namespace fs = std::filesystem;
using png_builder::Be16;
using png_builder::Be32;
using png_builder::Bytes;
using png_builder::Compress;
using png_builder::PngBuilder;
using png_builder::RawPicture;
using png_builder::Scanlines;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("picture-check-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / name;
    png_builder::WriteFile(path.string(), bytes);
    return path;
  }

  // Runs picture-check with `arguments`, its output going to files. The tool gets a
  // deadline it can't miss: should it ever block (on a pipe, a device), the alarm ends it
  // and the test fails with status -1 instead of waiting forever.
  Outcome Check(const std::vector<std::string>& arguments) {
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    std::vector<std::string> words = {PICTURE_CHECK};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      // Only calls safe after fork; a pending alarm survives exec.
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) _exit(127);
      ::alarm(20);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
    Outcome run;
    int raw = 0;
    if (child < 0 || ::waitpid(child, &raw, 0) != child) return run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
  }

  fs::path dir_;
};

TEST_F(PictureCheck, ReportsSizeAndTransparencyMode) {
  const RawPicture rgb{3, 2, 24, {1, 2, 3, 4, 5, 6}};
  const fs::path opaque = Write("opaque.png", PngBuilder::Simple(rgb, 8, 2));
  const fs::path keyed = Write("keyed.png", PngBuilder()
                                                .Signature()
                                                .Header(3, 2, 8, 2)
                                                .Chunk("tRNS", {0, 0, 0, 0, 0, 1})
                                                .ImageData(Compress(Scanlines(rgb)))
                                                .End()
                                                .Build());
  const fs::path alpha =
      Write("alpha.png", PngBuilder::Simple(RawPicture{7, 1, 16, {0, 1, 2, 3, 4, 5, 6}}, 8, 4));
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {opaque, "ok 3 2 none\n"}, {keyed, "ok 3 2 bit\n"}, {alpha, "ok 7 1 partial\n"}};
  for (const auto& [file, expected] : cases) {
    const Outcome run = Check({file.string()});
    EXPECT_EQ(run.status, 0) << file;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(PictureCheck, RefusedFileGivesTheReadersMessage) {
  const fs::path file = Write("text.png", {'h', 'e', 'l', 'l', 'o'});
  const Outcome run = Check({file.string(), "--pam", (dir_ / "out.pam").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: The file is not a PNG picture: its signature is missing.\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.pam"));
}

TEST_F(PictureCheck, UnreadableFileIsAnOrdinaryError) {
  const Outcome missing = Check({(dir_ / "missing.png").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "error: Cannot open file \"" + (dir_ / "missing.png").string() +
                             "\". No such file or directory\n");
  const Outcome directory = Check({dir_.string()});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err.rfind("error: ", 0), 0u) << directory.err;
}

TEST_F(PictureCheck, WhatIsNoRegularFileIsRefusedAtOnce) {
  // A named pipe with no writer, and a device that would read as endless zeros.
  const fs::path pipe = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {pipe.string(), "Is a named pipe, not a regular file"},
      {"/dev/zero", "Is a device, not a regular file"},
  };
  for (const auto& [file, reason] : cases) {
    const Outcome run = Check({file, "--pam", (dir_ / "out.pam").string()});
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Cannot open file \"" + file + "\". " + reason + "\n");
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.pam"));
}

TEST_F(PictureCheck, WritesPamWithAlphaByMode) {
  // ptmBit: the keyed colour gets alpha 0, others 255; gamma 100000 brightens 128 to 186.
  const RawPicture grey{2, 1, 8, {128, 7}};
  const fs::path keyed = Write("keyed.png", PngBuilder()
                                                .Signature()
                                                .Header(2, 1, 8, 0)
                                                .Chunk("gAMA", Be32(100000))
                                                .Chunk("tRNS", Be16(7))
                                                .ImageData(Compress(Scanlines(grey)))
                                                .End()
                                                .Build());
  const fs::path pam = dir_ / "keyed.pam";
  const Outcome run = Check({keyed.string(), "--pam", pam.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ok 2 1 bit\n");
  const std::string header =
      "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::string expected = header;
  expected += {'\xBA', '\xBA', '\xBA', '\xFF'};
  const char g7 = static_cast<char>(std::lround(255.0 * std::pow(7 / 255.0, 1 / 2.2)));
  expected += {g7, g7, g7, '\0'};
  EXPECT_EQ(ReadText(pam), expected);

  // ptmNone: alpha 255 everywhere; ptmPartial: the alpha values; the option may come first.
  const fs::path opaque =
      Write("opaque.png", PngBuilder::Simple(RawPicture{1, 1, 24, {0x102030}}, 8, 2));
  const fs::path partial =
      Write("partial.png", PngBuilder::Simple(RawPicture{1, 1, 32, {0x10203040}}, 8, 6));
  EXPECT_EQ(Check({"--pam", pam.string(), opaque.string()}).status, 0);
  EXPECT_EQ(
      ReadText(pam),
      "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n\x10\x20\x30\xFF");
  EXPECT_EQ(Check({partial.string(), "--pam", pam.string()}).status, 0);
  EXPECT_EQ(
      ReadText(pam),
      "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n\x10\x20\x30\x40");
}

TEST_F(PictureCheck, UnwritablePamIsAnError) {
  const fs::path file = Write("ok.png", PngBuilder::Simple(RawPicture{1, 1, 8, {1}}, 8, 0));
  const Outcome run = Check({file.string(), "--pam", (dir_ / "no-such-dir" / "out.pam").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("error: Cannot create file \"", 0), 0u) << run.err;
}

TEST_F(PictureCheck, BadArgumentsPrintUsage) {
  const fs::path file = Write("ok.png", PngBuilder::Simple(RawPicture{1, 1, 8, {1}}, 8, 0));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {file.string(), file.string()},
      {file.string(), "--pam"},
      {"--pam", "out.pam"},
      {file.string(), "--verbose"},
      {file.string(), "--pam", "a.pam", "--pam", "b.pam"},
  };
  for (const auto& arguments : cases) {
    const Outcome run = Check(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "usage: picture-check FILE [--pam OUT]\n");
  }
}

}  // namespace
