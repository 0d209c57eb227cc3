#include "graphics/picture.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/progress.h"
#include "graphics/errors.h"
#include "graphics/graphic_registry.h"
#include "graphics/png_image.h"
#include "png_fixture.h"
#include "support/png_builder.h"

namespace graphics {
namespace {

using graphics_test::Bytes;

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Each test works in a fresh directory that is also its current directory, so the
// relative names below are taken against it, as the application's are.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPngFormat();
    char pattern[] = "/tmp/graphics_picture_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_cwd_ = CurrentDirectory();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    picture_.OnChange = [this] { ++changes_; };
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const TPngImage* Png() const { return dynamic_cast<const TPngImage*>(picture_.Graphic()); }

  std::string dir_;
  std::string saved_cwd_;
  TPicture picture_;
  int changes_ = 0;
};

TEST_F(PictureTest, RegistryHoldsThePngKind) {
  const FileFormat* format = FindFileFormatByExtension("png");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->extension, "PNG");
  EXPECT_EQ(format->description, "Portable Network Graphics");
  EXPECT_EQ(format->class_name, "TPngImage");
  EXPECT_EQ(FindFileFormatByClassName("TPngImage"), format);
  RegisterPngFormat();  // again: still the one kind
  EXPECT_EQ(FindFileFormatByExtension("PNG"), FindFileFormatByClassName("TPngImage"));
  EXPECT_EQ(FindFileFormatByClassName("tpngimage"), nullptr);
}

TEST_F(PictureTest, ExtensionIsMatchedWithoutRegardToCase) {
  for (const char* name : {"a.png", "b.PNG", "c.Png", "d.pNg"}) {
    Write(name, graphics_test::SolidRgbaPng(3, 2, 0x11223344));
    picture_.LoadFromFile(name);
    ASSERT_NE(Png(), nullptr) << name;
    EXPECT_EQ(Png()->Width(), 3);
    EXPECT_EQ(Png()->Height(), 2);
    EXPECT_EQ(Png()->TransparencyMode(), png::ptmPartial);
  }
  EXPECT_EQ(changes_, 4);
}

TEST_F(PictureTest, MissingFileNamesTheAbsolutePathAndTheSystemText) {
  try {
    picture_.LoadFromFile("yellowcar.png");
    FAIL() << "no failure";
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot open file \"" + dir_ + "/yellowcar.png\". No such file or directory");
  }
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, AbsoluteAndRelativeNamesWithDirectoriesAreShownAsTheyResolve) {
  try {
    picture_.LoadFromFile(dir_ + "/none.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir_ + "/none.png\". No such file or directory");
  }
  try {
    picture_.LoadFromFile("sub/../none.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    // The name is kept as given, not normalised: it is what was asked for.
    EXPECT_EQ(e.Message(),
              "Cannot open file \"" + dir_ + "/sub/../none.png\". No such file or directory");
  }
}

TEST_F(PictureTest, DirectoryUnderAPictureNameFailsToOpen) {
  ASSERT_EQ(mkdir("folder.png", 0755), 0);
  try {
    picture_.LoadFromFile("folder.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir_ + "/folder.png\". Is a directory");
  }
}

// Ends the test binary, and so fails the test, should a load block: a regression would
// otherwise wait forever for a writer that never comes.
class BlockingGuard {
 public:
  BlockingGuard() { alarm(20); }
  ~BlockingGuard() { alarm(0); }
  BlockingGuard(const BlockingGuard&) = delete;
  BlockingGuard& operator=(const BlockingGuard&) = delete;
};

TEST_F(PictureTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.png"), 0);
  ASSERT_EQ(symlink("/dev/null", "null.png"), 0);
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(symlink("folder", "linked-folder.png"), 0);
  // A socket's open fails as such, with the system's text.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket.png");
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  const Bytes good = graphics_test::SolidRgbaPng(3, 3, 0x11223344);
  Write("good.png", good);
  picture_.LoadFromFile("good.png");
  const TGraphic* kept = picture_.Graphic();
  const int descriptors = OpenDescriptors();

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"pipe.png", "Is a named pipe, not a regular file"},
      {"zero.png", "Is a device, not a regular file"},
      {"null.png", "Is a device, not a regular file"},
      {"linked-folder.png", "Is a directory"},
      {"socket.png", "No such device or address"},
  };
  const BlockingGuard guard;
  for (const auto& c : cases) {
    try {
      picture_.LoadFromFile(c.name);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const base::EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file \"" + dir_ + "/" + c.name + "\". " + c.reason);
    }
  }
  EXPECT_EQ(picture_.Graphic(), kept);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(OpenDescriptors(), descriptors);
  close(listener);
}

TEST_F(PictureTest, RegularFileThroughALinkLoads) {
  ASSERT_EQ(mkdir("pictures", 0755), 0);
  Write("pictures/car.png", graphics_test::SolidRgbaPng(5, 2, 0xFFCC00FF));
  ASSERT_EQ(symlink("pictures/car.png", "link.png"), 0);
  ASSERT_EQ(symlink("link.png", "link-to-link.png"), 0);
  for (const char* name : {"link.png", "link-to-link.png"}) {
    picture_.LoadFromFile(name);
    ASSERT_NE(Png(), nullptr) << name;
    EXPECT_EQ(Png()->Width(), 5);
  }
  EXPECT_EQ(changes_, 2);
}

TEST_F(PictureTest, UnreadableFileFailsToOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  Write("locked.png", graphics_test::SolidRgbaPng(1, 1, 0));
  ASSERT_EQ(chmod("locked.png", 0), 0);
  try {
    picture_.LoadFromFile("locked.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir_ + "/locked.png\". Permission denied");
  }
}

TEST_F(PictureTest, FailureToReadAnOpenedFileIsReported) {
  // Reading this process's memory at address 0 fails with EIO after a successful open.
  ASSERT_EQ(symlink("/proc/self/mem", "memory.png"), 0);
  try {
    picture_.LoadFromFile("memory.png");
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"" + dir_ + "/memory.png\". Input/output error");
  }
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, NameThatNoKindClaimsFailsBeforeOpening) {
  // None of these files exist: the kind is chosen before the file is looked for.
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"picture.gif", "Unknown picture file extension (.gif)"},
      {"picture.png.bak", "Unknown picture file extension (.bak)"},
      {"picture", "Unknown picture file extension: \"picture\" has no extension"},
      {"dir.png/picture", "Unknown picture file extension: \"dir.png/picture\" has no extension"},
      {"picture.", "Unknown picture file extension: \"picture.\" has no extension"},
  };
  for (const auto& c : cases) {
    try {
      picture_.LoadFromFile(c.name);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, SuccessSwapsInTheNewPictureAndNotifiesOnce) {
  Write("yellowcar.png", graphics_test::SolidRgbaPng(145, 89, 0xFFCC00FF));
  picture_.LoadFromFile("yellowcar.png");
  ASSERT_NE(Png(), nullptr);
  EXPECT_EQ(Png()->ClassName(), "TPngImage");
  EXPECT_EQ(Png()->Width(), 145);
  EXPECT_EQ(Png()->Height(), 89);
  EXPECT_EQ(changes_, 1);
}

TEST_F(PictureTest, SecondLoadReplacesEvenAnIdenticalPicture) {
  Write("yellowcar.png", graphics_test::SolidRgbaPng(4, 4, 0xFFCC00FF));
  picture_.LoadFromFile("yellowcar.png");
  const TGraphic* first = picture_.Graphic();
  // The new picture is made while the old one still lives, so a replacement has
  // another address even when the file is the same.
  picture_.LoadFromFile("yellowcar.png");
  EXPECT_NE(picture_.Graphic(), first);
  EXPECT_EQ(changes_, 2);
  // A file changed on disk between two loads shows its new content after the second.
  Write("yellowcar.png", graphics_test::SolidRgbaPng(5, 4, 0xFFCC00FF));
  picture_.LoadFromFile("yellowcar.png");
  EXPECT_EQ(Png()->Width(), 5);
  EXPECT_EQ(changes_, 3);
}

// A failure after a success leaves the first picture in place, object and pixels, and
// gives no change notice.
TEST_F(PictureTest, FailuresKeepThePictureAndGiveNoNotice) {
  const Bytes good = graphics_test::SolidRgbaPng(6, 3, 0x80402010);
  Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 20));
  Write("yellowcar.png", good);
  picture_.LoadFromFile("yellowcar.png");
  const TGraphic* first = picture_.Graphic();
  const std::vector<std::uint8_t> pixels = Png()->AsBitmap().pixels;

  const auto expect_unchanged = [&] {
    EXPECT_EQ(picture_.Graphic(), first);
    EXPECT_EQ(Png()->AsBitmap().pixels, pixels);
    EXPECT_EQ(changes_, 1);
  };
  ASSERT_EQ(unlink("yellowcar.png"), 0);
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), base::EFOpenError);
  expect_unchanged();
  Write("yellowcar.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::PngError);
  expect_unchanged();
  Write("yellowcar.png", cut);
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::PngError);
  expect_unchanged();
  Write("yellowcar.png", {});
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::PngError);
  expect_unchanged();
}

TEST_F(PictureTest, FailuresOnAnEmptyPictureLeaveItEmpty) {
  Write("bad.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  EXPECT_THROW(picture_.LoadFromFile("bad.png"), png::PngError);
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, NoFileStaysOpen) {
  const Bytes good = graphics_test::SolidRgbaPng(2, 2, 0xFFFFFFFF);
  Write("good.png", good);
  Write("bad.png", Bytes(good.begin(), good.begin() + 40));
  Write("gif.png", Bytes{'G', 'I', 'F', '8'});
  const int before = OpenDescriptors();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(picture_.LoadFromFile("bad.png"), png::PngError);
    EXPECT_THROW(picture_.LoadFromFile("gif.png"), png::PngError);
    EXPECT_THROW(picture_.LoadFromFile("missing.png"), base::EFOpenError);
    picture_.LoadFromFile("good.png");
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Throws EAbort, as a user's request to stop would, at report number `stop_at` (from 1).
class StoppingObserver final : public base::ProgressObserver {
 public:
  explicit StoppingObserver(int stop_at) : stop_at_(stop_at) {}
  void OnProgress() override {
    if (++reports_ == stop_at_) throw base::EAbort("stopped");
  }
  int Reports() const { return reports_; }

 private:
  int stop_at_;
  int reports_ = 0;
};

TEST_F(PictureTest, LoadEndedFromAProgressReportKeepsThePictureAndClosesTheFile) {
  Write("small.png", graphics_test::SolidRgbaPng(6, 3, 0x80402010));
  picture_.LoadFromFile("small.png");
  const TGraphic* first = picture_.Graphic();
  const std::vector<std::uint8_t> pixels = Png()->AsBitmap().pixels;
  // 2048 x 2048 grey pixels, a small file that decodes to 16 MiB.
  const png_builder::Bytes rows(std::size_t{2049} * 2048, 0);
  png_builder::WriteFile(dir_ + "/big.png", png_builder::PngBuilder()
                                                .Signature()
                                                .Header(2048, 2048, 8, 0)
                                                .ImageData(png_builder::Compress(rows, 9))
                                                .End()
                                                .Build());
  const int descriptors = OpenDescriptors();
  // Stopped while the file is opened and first read, and deep in the decoding.
  for (const int stop_at : {1, 2, 30}) {
    StoppingObserver observer(stop_at);
    base::ProgressScope scope(observer);
    EXPECT_THROW(picture_.LoadFromFile("big.png"), base::EAbort) << stop_at;
    EXPECT_EQ(observer.Reports(), stop_at);
    EXPECT_EQ(picture_.Graphic(), first);
    EXPECT_EQ(Png()->AsBitmap().pixels, pixels);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(OpenDescriptors(), descriptors) << stop_at;
  }
  picture_.LoadFromFile("big.png");
  EXPECT_EQ(Png()->Width(), 2048);
  EXPECT_EQ(changes_, 2);
}

TEST_F(PictureTest, RelativeNameIsLookedForInTheCurrentDirectory) {
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  Write("elsewhere/yellowcar.png", graphics_test::SolidRgbaPng(7, 1, 0xFFFFFFFF));
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), base::EFOpenError);
  ASSERT_EQ(chdir("elsewhere"), 0);
  picture_.LoadFromFile("yellowcar.png");
  EXPECT_EQ(Png()->Width(), 7);
}

// A kind of our own that counts its live objects and can be told to fail, to watch
// when TPicture releases the old and the new picture.
int g_live_counting_graphics = 0;
bool g_counting_graphic_fails = false;

class CountingGraphic final : public TGraphic {
 public:
  CountingGraphic() { ++g_live_counting_graphics; }
  ~CountingGraphic() override { --g_live_counting_graphics; }
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return false; }
  void LoadFromStream(png::Source& source) override {
    std::uint8_t byte;
    while (source.Read(&byte, 1) == 1) {
    }
    if (g_counting_graphic_fails) throw base::Exception("refused");
  }
  void Draw(Canvas&, const Rect&) const override {}
  std::string ClassName() const override { return "TCountingGraphic"; }
};

TEST_F(PictureTest, OldPictureIsReleasedAtTheSwapAndAFailedNewOneAtOnce) {
  RegisterFileFormat(".cnt", "Counting", "TCountingGraphic",
                     [] { return std::make_unique<CountingGraphic>(); });
  Write("a.cnt", Bytes{1, 2, 3});
  Write("b.CNT", Bytes{4, 5});
  g_counting_graphic_fails = false;
  picture_.LoadFromFile("a.cnt");
  EXPECT_EQ(g_live_counting_graphics, 1);
  int live_in_notice = -1;
  picture_.OnChange = [&] { live_in_notice = g_live_counting_graphics; };
  picture_.LoadFromFile("b.CNT");
  EXPECT_EQ(live_in_notice, 1);  // the old one was gone before the notice
  g_counting_graphic_fails = true;
  const TGraphic* kept = picture_.Graphic();
  EXPECT_THROW(picture_.LoadFromFile("a.cnt"), base::Exception);
  EXPECT_EQ(g_live_counting_graphics, 1);
  EXPECT_EQ(picture_.Graphic(), kept);
}

Bytes Block(const std::string& class_name, const Bytes& rest) {
  Bytes block;
  block.reserve(1 + class_name.size() + rest.size());
  block.push_back(static_cast<std::uint8_t>(class_name.size()));
  for (char c : class_name) block.push_back(static_cast<std::uint8_t>(c));
  block.insert(block.end(), rest.begin(), rest.end());
  return block;
}

TEST_F(PictureTest, StoredBlockChoosesTheKindByName) {
  picture_.LoadFromData(Block("TPngImage", graphics_test::SolidRgbaPng(9, 8, 0xFFFFFFFF)));
  ASSERT_NE(Png(), nullptr);
  EXPECT_EQ(Png()->Width(), 9);
  EXPECT_EQ(changes_, 1);
}

TEST_F(PictureTest, BadStoredBlocksFailAndChangeNothing) {
  const Bytes png = graphics_test::SolidRgbaPng(2, 2, 0xFFFFFFFF);
  const struct {
    Bytes block;
    std::string message;
  } cases[] = {
      {{}, "The stored picture is empty"},
      {{9, 'T', 'P', 'n', 'g'}, "The stored picture ends within the name of its kind"},
      {Block("TGifImage", png), "The stored picture is of an unknown kind \"TGifImage\""},
      {Block("tpngimage", png), "The stored picture is of an unknown kind \"tpngimage\""},
  };
  for (const auto& c : cases) {
    try {
      picture_.LoadFromData(c.block);
      ADD_FAILURE() << c.message << ": no failure";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_THROW(picture_.LoadFromData(Block("TPngImage", Bytes(png.begin(), png.begin() + 30))),
               png::PngError);
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

}  // namespace
}  // namespace graphics
