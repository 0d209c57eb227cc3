// picture-check run as a separate process: what it prints where, the PAM it writes, and its
// exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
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
  std::string skipped;  // why the run could not be made as asked, when it could not
};

// How the tool is started: its arguments and what it finds around it.
struct Launch {
  enum class Output { kCaptured, kClosed, kFile };

  explicit Launch(std::vector<std::string> words) : arguments(std::move(words)) {}
  Launch& WithOutput(Output kind, std::string file = {}, int flags = O_WRONLY) {
    output = kind;
    output_file = std::move(file);
    output_flags = flags;
    return *this;
  }
  Launch& WithMask(mode_t value) {
    mask = value;
    return *this;
  }
  Launch& WithFileSizeLimit(rlim_t bytes) {
    file_size_limit = bytes;
    return *this;
  }

  std::vector<std::string> arguments;
  // Standard output: a file the test reads afterwards, closed, or `output_file` opened
  // with `output_flags`.
  Output output = Output::kCaptured;
  std::string output_file;
  int output_flags = O_WRONLY;
  mode_t mask = 022;
  rlim_t file_size_limit = RLIM_INFINITY;
  // When set, the tool runs in a private mount namespace of its own, after this has made
  // its mounts there; a non-empty result says why it could not, and the run is skipped.
  // The host's mounts never change.
  std::function<std::string()> private_mounts;
};

// The exit status a child gives when it could not set up what the test asked for.
constexpr int kCannotSetUp = 125;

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
    // As the tool names files in its messages: against its current directory, which is
    // this one, as the system gives it.
    dir_ = fs::canonical(dir_);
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
  Outcome Check(const std::vector<std::string>& arguments) { return Run(Launch(arguments)); }

  Outcome Run(const Launch& launch) {
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    std::vector<std::string> words = {PICTURE_CHECK};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    fs::remove(out);  // what an earlier run printed
    const pid_t child = ::fork();
    if (child == 0) {
      // The test process has one thread, so the child may do more than exec.
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (err_fd < 0 || ::dup2(err_fd, 2) < 0 || ::chdir(dir_.c_str()) != 0) _exit(127);
      if (launch.private_mounts) {
        std::string reason;
        if (::unshare(CLONE_NEWNS) != 0) {
          reason = std::string("no mount namespace of its own: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
          reason = std::string("mounts can't be made private: ") + std::strerror(errno);
        } else {
          reason = launch.private_mounts();
        }
        if (!reason.empty()) {
          const ssize_t written = ::write(2, reason.data(), reason.size());
          _exit(written >= 0 ? kCannotSetUp : 127);
        }
      }
      int out_fd = -1;
      if (launch.output == Launch::Output::kCaptured) {
        out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      } else if (launch.output == Launch::Output::kFile) {
        out_fd = ::open(launch.output_file.c_str(), launch.output_flags | O_CLOEXEC);
      }
      if (launch.output == Launch::Output::kClosed) {
        ::close(1);
      } else if (out_fd < 0 || ::dup2(out_fd, 1) < 0) {
        _exit(127);
      }
      ::umask(launch.mask);
      if (launch.file_size_limit != RLIM_INFINITY) {
        // A write past the limit then fails with EFBIG instead of ending the tool.
        const rlimit limit = {launch.file_size_limit, launch.file_size_limit};
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
          _exit(127);
        }
      }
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
    if (run.status == kCannotSetUp) run.skipped = run.err;
    return run;
  }

  // An opaque picture of `width` x `height` pixels, all of colour 0x102030, and the PAM
  // the tool writes for it.
  fs::path Picture(const std::string& name, std::uint32_t width = 1, std::uint32_t height = 1) {
    return Write(name, PngBuilder::Simple(RawPicture{width, height, 24,
                                                     std::vector<std::uint64_t>(
                                                         std::size_t{width} * height, 0x102030)},
                                          8, 2));
  }
  static std::string Pam(std::uint32_t width = 1, std::uint32_t height = 1) {
    std::string pam = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) pam += "\x10\x20\x30\xFF";
    return pam;
  }

  // `name` in the test's directory, as the tool shows it.
  std::string InDir(const std::string& name) const { return (dir_ / name).string(); }

  // Every name under `folder` (links not followed) but the tool's captured output, with
  // what each is and holds: the state a run must leave as it was.
  std::set<std::string> Tree(const fs::path& folder) const {
    std::set<std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path() == dir_ / "stdout.txt" || entry.path() == dir_ / "stderr.txt") continue;
      const std::string name = entry.path().lexically_relative(folder).string();
      if (entry.is_symlink()) {
        tree.insert(name + " -> " + fs::read_symlink(entry.path()).string());
      } else if (entry.is_regular_file()) {
        tree.insert(name + ": " + ReadText(entry.path()));
      } else {
        tree.insert(name + "/");
      }
    }
    return tree;
  }

  fs::path dir_;
};

// Whether this process may make device nodes and mounts.
bool Privileged() { return ::geteuid() == 0; }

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

TEST_F(PictureCheck, DamagedPictureGivesTheReadersAccount) {
  // Each chunk's checksum is tested, and compressed data that no inflating accepts is
  // reported in zlib's words, which the tool loads only for such a picture.
  const RawPicture grey{2, 2, 8, {1, 2, 3, 4}};
  const Bytes bad_checksum = PngBuilder()
                                 .Signature()
                                 .Header(2, 2, 8, 0)
                                 .ChunkWithBadCrc("IDAT", Compress(Scanlines(grey)))
                                 .End()
                                 .Build();
  // A zlib header, then a final block of the reserved type 3.
  const Bytes bad_block =
      PngBuilder().Signature().Header(2, 2, 8, 0).ImageData({0x78, 0x01, 0x07}).End().Build();
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {bad_checksum, "the checksum of its \"IDAT\" chunk is wrong."},
      {bad_block, "its compressed image data is invalid (invalid block type)."},
  };
  for (const auto& [bytes, account] : cases) {
    const Outcome run = Check({Write("damaged.png", bytes).string()});
    EXPECT_EQ(run.status, 1) << account;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: The PNG picture is damaged: " + account + "\n");
  }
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

TEST_F(PictureCheck, GammaMapsEverySampleAsTheMathsLibraryDoes) {
  // The tool loads the maths library only for a gamma chunk: every sample of a ramp, for
  // gammas darker, plainer and brighter than the screen's, is the nearest integer to
  // 255 * (v / 255) ^ (1 / (g / 100000 * 2.2)), as this process's library gives it.
  RawPicture ramp{256, 1, 8, {}};
  for (std::uint64_t v = 0; v < 256; ++v) ramp.pixels.push_back(v);
  const std::string header =
      "P7\nWIDTH 256\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (const std::uint32_t gamma : {25000u, 45455u, 100000u, 250000u}) {
    const fs::path file = Write("ramp.png", PngBuilder()
                                                .Signature()
                                                .Header(256, 1, 8, 0)
                                                .Chunk("gAMA", Be32(gamma))
                                                .ImageData(Compress(Scanlines(ramp)))
                                                .End()
                                                .Build());
    const fs::path pam = dir_ / "ramp.pam";
    const Outcome run = Check({file.string(), "--pam", pam.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected = header;
    const double power = 1.0 / (gamma / 100000.0 * 2.2);
    for (int v = 0; v < 256; ++v) {
      const char mapped = static_cast<char>(std::lround(255.0 * std::pow(v / 255.0, power)));
      expected += {mapped, mapped, mapped, '\xFF'};
    }
    EXPECT_EQ(ReadText(pam), expected) << "gamma " << gamma;
  }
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

TEST_F(PictureCheck, OutputThatIsTheInputIsRefused) {
  // By the same name, by another name, through a symbolic link (either way round) and
  // through a hard link: the picture stays as it was and nothing is made beside it.
  const fs::path work = dir_ / "work";
  fs::create_directory(work);
  const std::string picture = Picture("work/in.png").string();
  fs::create_symlink("in.png", work / "link.pam");
  fs::create_symlink("link.pam", work / "link-to-link.png");
  fs::create_hard_link(work / "in.png", work / "hard.pam");
  const struct {
    const char* name;
    std::string file;
    std::string pam;
  } cases[] = {
      {"same name", "work/in.png", "work/in.png"},
      {"another name", "work/in.png", "work/../work/./in.png"},
      {"output is a link to it", "work/in.png", "work/link.pam"},
      {"input is a link to it", "work/link-to-link.png", "work/in.png"},
      {"hard link", "work/in.png", "work/hard.pam"},
  };
  const std::set<std::string> before = Tree(work);
  for (const auto& c : cases) {
    const Outcome run = Check({c.file, "--pam", c.pam});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "error: Cannot write file \"" + InDir(c.pam) +
                           "\". It is the picture being checked, which is never written over\n")
        << c.name;
    EXPECT_EQ(Tree(work), before) << c.name;
  }
}

TEST_F(PictureCheck, RegularOutputIsReplacedWholeThroughANewFile) {
  // The old file is never written in place: another name for it keeps the old content,
  // and the new one has the old one's permissions whatever the umask says.
  const fs::path picture = Picture("in.png");
  const fs::path out = dir_ / "out.pam";
  std::ofstream(out) << "old";
  fs::permissions(out, fs::perms(0640));
  fs::create_hard_link(out, dir_ / "other-name.pam");
  const Outcome run = Run(Launch({picture.string(), "--pam", out.string()}).WithMask(077));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ok 1 1 none\n");
  EXPECT_EQ(ReadText(out), Pam());
  EXPECT_EQ(fs::status(out).permissions(), fs::perms(0640));
  EXPECT_EQ(ReadText(dir_ / "other-name.pam"), "old");
  EXPECT_EQ(fs::hard_link_count(out), 1u);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);

  // A new file gets the usual mode of a new file: everything the umask lets through.
  const struct {
    mode_t mask;
    fs::perms mode;
  } masks[] = {{022, fs::perms(0644)}, {077, fs::perms(0600)}, {002, fs::perms(0664)}};
  for (const auto& m : masks) {
    const fs::path fresh = dir_ / ("fresh-" + std::to_string(m.mask) + ".pam");
    EXPECT_EQ(Run(Launch({picture.string(), "--pam", fresh.string()}).WithMask(m.mask)).status, 0);
    EXPECT_EQ(ReadText(fresh), Pam());
    EXPECT_EQ(fs::status(fresh).permissions(), m.mode) << std::oct << m.mask;
  }
}

TEST_F(PictureCheck, LinkedOutputStaysALink) {
  // The file written is the one the links end at; a relative target is taken against
  // the folder of its link, not the current directory (here the test's directory, which
  // holds a decoy of each name).
  const fs::path picture = Picture("in.png");
  fs::create_directories(dir_ / "links");
  fs::create_directories(dir_ / "pictures");
  std::ofstream(dir_ / "links" / "target.pam") << "old";
  std::ofstream(dir_ / "target.pam") << "decoy";
  std::ofstream(dir_ / "fresh.pam") << "decoy";
  fs::create_symlink("target.pam", dir_ / "links" / "out.pam");
  fs::create_symlink("links/out.pam", dir_ / "chain.pam");
  fs::create_symlink("fresh.pam", dir_ / "links" / "dangling.pam");
  fs::create_symlink(dir_ / "pictures" / "absolute.pam", dir_ / "absolute-link.pam");
  const struct {
    const char* name;
    std::string pam;
    fs::path written;
  } cases[] = {
      {"relative target", "links/out.pam", "links/target.pam"},
      {"chain of links", "chain.pam", "links/target.pam"},
      {"link to nothing yet", "links/dangling.pam", "links/fresh.pam"},
      {"absolute target", "absolute-link.pam", "pictures/absolute.pam"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / c.written);
    std::set<std::string> expected = Tree(dir_);
    expected.insert(c.written.string() + ": " + Pam());
    const Outcome run = Check({picture.string(), "--pam", c.pam});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(Tree(dir_), expected) << c.name;
  }
}

TEST_F(PictureCheck, FailedWriteLeavesTheOutputAsItWas) {
  // The file size limit makes a write fail when part of the picture is written.
  const fs::path picture = Picture("in.png", 32, 32);
  std::ofstream(dir_ / "out.pam") << "old";
  const std::set<std::string> before = Tree(dir_);
  for (const std::string pam : {"out.pam", "new.pam"}) {
    const Outcome run = Run(Launch({picture.string(), "--pam", pam}).WithFileSizeLimit(2048));
    EXPECT_EQ(run.status, 1) << pam;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Cannot " + std::string(pam == "out.pam" ? "write" : "create") +
                           " file \"" + InDir(pam) + "\". File too large\n");
    EXPECT_EQ(Tree(dir_), before) << pam;
  }
}

TEST_F(PictureCheck, FolderThatCantBeWrittenIsAClearError) {
  // The superuser writes through any permission, so for it the folder is a read-only
  // mount, made in a mount namespace of the tool's own.
  const fs::path picture = Picture("in.png");
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  std::ofstream(locked / "out.pam") << "old";
  const std::string folder_reason = Privileged() ? "Read-only file system" : "Permission denied";
  Launch launch({});
  if (Privileged()) {
    launch.private_mounts = [&locked] {
      if (::mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, locked.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
              0) {
        return std::string("no read-only mount: ") + std::strerror(errno);
      }
      return std::string();
    };
  } else {
    fs::permissions(locked, fs::perms(0555));
  }
  const struct {
    std::string pam;
    std::string message;
  } cases[] = {
      {"locked/new.pam", "Cannot create file \"" + InDir("locked/new.pam") +
                             "\". No new file can be made in folder \"" + locked.string() +
                             "\": " + folder_reason},
      // The file itself may be writable, but it is never written in place.
      {"locked/out.pam", "Cannot write file \"" + InDir("locked/out.pam") + "\". " +
                             (Privileged() ? "Read-only file system"
                                           : "No new file can be made in folder \"" +
                                                 locked.string() + "\": Permission denied")},
  };
  const std::set<std::string> before = Tree(locked);
  for (const auto& c : cases) {
    launch.arguments = {picture.string(), "--pam", c.pam};
    const Outcome run = Run(launch);
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    EXPECT_EQ(run.status, 1) << c.pam;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: " + c.message + "\n");
    EXPECT_EQ(Tree(locked), before);
  }
  fs::permissions(locked, fs::perms(0755));
}

TEST_F(PictureCheck, OutputThatIsNoRegularFileIsWrittenDirectlyAndKept) {
  // A named pipe with a reader, and (for the superuser) device nodes made here that act as
  // /dev/null and /dev/full. A failed write is an error, and the output is never removed.
  const fs::path picture = Picture("in.png");
  const fs::path pipe = dir_ / "pipe.pam";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const Outcome piped = Check({picture.string(), "--pam", pipe.string()});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "ok 1 1 none\n");
  std::string received(4096, '\0');
  const ssize_t got = ::read(reader, received.data(), received.size());
  ::close(reader);
  EXPECT_EQ(received.substr(0, got < 0 ? 0 : got), Pam());
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  if (!Privileged()) GTEST_SKIP() << "device nodes need the superuser; the named pipe was checked";
  const struct {
    const char* name;
    unsigned minor;
    int status;
    std::string out;
    std::string err;
  } devices[] = {
      {"null", 3, 0, "ok 1 1 none\n", ""},
      {"full", 7, 1, "",
       "error: Cannot write file \"" + InDir("full") + "\". No space left on device\n"},
  };
  for (const auto& d : devices) {
    const fs::path node = dir_ / d.name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, d.minor)) != 0) {
      GTEST_SKIP() << "no device node: " << std::strerror(errno);
    }
    const int probe = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << "device nodes can't be opened here: " << std::strerror(errno);
    ::close(probe);
    const Outcome run = Check({picture.string(), "--pam", node.string()});
    EXPECT_EQ(run.status, d.status) << d.name;
    EXPECT_EQ(run.out, d.out) << d.name;
    EXPECT_EQ(run.err, d.err) << d.name;
    struct stat kept;
    ASSERT_EQ(::lstat(node.c_str(), &kept), 0) << d.name << " was removed";
    EXPECT_TRUE(S_ISCHR(kept.st_mode));
    EXPECT_EQ(kept.st_rdev, ::makedev(1, d.minor));
  }
}

TEST_F(PictureCheck, StandardOutputTakesThePamAloneAndEveryFailedWriteCounts) {
  // When the picture goes to standard output, the "ok" line goes to standard error. A
  // write to standard output that fails, or finds it closed, is an error; the closed
  // descriptor is never taken by a file the tool opens.
  const fs::path picture = Picture("in.png");
  using Output = Launch::Output;
  const std::string full = "error: Cannot write to standard output. No space left on device\n";
  const std::string closed = "error: Cannot write to standard output. It is closed\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    Output output;
    std::string output_file;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"dash", {"in.png", "--pam", "-"}, Output::kCaptured, "", 0, Pam(), "ok 1 1 none\n"},
      {"/dev/stdout",
       {"in.png", "--pam", "/dev/stdout"},
       Output::kCaptured,
       "",
       0,
       Pam(),
       "ok 1 1 none\n"},
      {"its file by name",
       {"in.png", "--pam", "stdout.txt"},
       Output::kCaptured,
       "",
       0,
       Pam(),
       "ok 1 1 none\n"},
      {"ok line to a full device", {"in.png"}, Output::kFile, "/dev/full", 1, "", full},
      {"picture to a full device",
       {"in.png", "--pam", "-"},
       Output::kFile,
       "/dev/full",
       1,
       "",
       full},
      {"ok line to nothing", {"in.png"}, Output::kClosed, "", 1, "", closed},
      {"picture to nothing", {"in.png", "--pam", "-"}, Output::kClosed, "", 1, "", closed},
      {"ok line to nothing beside a picture file",
       {"in.png", "--pam", "out.pam"},
       Output::kClosed,
       "",
       1,
       "",
       closed},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "out.pam");
    const Outcome run = Run(Launch(c.arguments).WithOutput(c.output, c.output_file));
    EXPECT_EQ(run.status, c.status) << c.name;
    if (c.output == Output::kCaptured) {
      EXPECT_EQ(run.out, c.out) << c.name;
    }
    EXPECT_EQ(run.err, c.err) << c.name;
    // "-" is no file's name here, and the "ok" line never lands in the picture's file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "-"))) << c.name;
    if (c.arguments.back() == "out.pam") {
      EXPECT_EQ(ReadText(dir_ / "out.pam"), Pam()) << c.name;
    }
  }
}

TEST_F(PictureCheck, StandardOutputThatIsTheInputIsRefused) {
  const fs::path picture = Picture("in.png");
  const std::string before = ReadText(picture);
  const Outcome run =
      Run(Launch({"in.png", "--pam", "-"})
              .WithOutput(Launch::Output::kFile, picture.string(), O_WRONLY | O_APPEND));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "error: Cannot write to standard output. It is the picture being checked, which is "
            "never written over\n");
  EXPECT_EQ(ReadText(picture), before);
}

TEST_F(PictureCheck, FileWhoseReadWouldWaitFailsAtOnce) {
  // tracefs's trace_pipe is regular by fstat, and a read of it waits while the trace
  // buffer is empty. It is mounted in a mount namespace of the tool's own, and only while
  // the buffer is empty: a read that gave data would take it from whoever traces.
  const fs::path tracing = dir_ / "tracing";
  fs::create_directory(tracing);
  if (!Privileged()) GTEST_SKIP() << "mounting tracefs needs the superuser";
  Launch launch({(tracing / "trace_pipe").string()});
  launch.private_mounts = [&tracing] {
    if (::mount("nodev", tracing.c_str(), "tracefs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) !=
        0) {
      return std::string("tracefs can't be mounted: ") + std::strerror(errno);
    }
    std::error_code error;
    int cpus = 0;
    for (const fs::directory_entry& cpu : fs::directory_iterator(tracing / "per_cpu", error)) {
      const std::string stats = ReadText(cpu.path() / "stats");
      if (stats.rfind("entries: 0\n", 0) != 0) {
        return std::string("the trace buffer holds events, which a read would take");
      }
      ++cpus;
    }
    if (error || cpus == 0) return std::string("the trace buffer can't be seen: no per_cpu");
    return std::string();
  };
  const Outcome run = Run(launch);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  // trace_pipe takes one reader at a time: another tracer on the host may hold it.
  if (run.err.find("Device or resource busy") != std::string::npos) {
    GTEST_SKIP() << "another program reads trace_pipe: " << run.err;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: Cannot read file \"" + (tracing / "trace_pipe").string() +
                         "\". Reading it would wait for data that may never come\n");
}

}  // namespace
