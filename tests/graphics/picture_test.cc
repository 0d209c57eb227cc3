#include "graphics/picture.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "base/utf8.h"
#include "base/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/progress.h"
#include "base/scope_guard.h"
#include "graphics/errors.h"
#include "graphics/file_source.h"
#include "graphics/graphic_registry.h"
#include "graphics/png_image.h"
#include "png_fixture.h"
#include "support/png_builder.h"

namespace graphics {
namespace {

namespace fs = std::filesystem;
using graphics_test::Bytes;

// The files (POSIX) or handles (Windows) this process holds open. Wine doesn't count
// handles and says 0; the tests there see the files they care about through HeldOpen.
int OpenDescriptors() {
#if defined(_WIN32)
  DWORD count = 0;
  if (!GetProcessHandleCount(GetCurrentProcess(), &count)) return -1;
  return static_cast<int>(count);
#else
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
#endif
}

// A path from the UTF-8 text the program is given names in, and back.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Whether anything still has the file or directory `name` open (as FileSource opens it,
// letting others read): Windows refuses an exclusive open then. Always false on POSIX
// systems, which have no such lock; descriptors are counted there.
bool HeldOpen(const std::string& name) {
#if defined(_WIN32)
  const std::u16string wide = base::Utf8ToUtf16(name);
  HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(handle);
#else
  (void)name;
#endif
  return false;
}

// The system's words for a name that isn't there.
std::string NoSuchFileText() {
#if defined(_WIN32)
  return FileSource::SystemErrorText(ERROR_FILE_NOT_FOUND);
#else
  return "No such file or directory";
#endif
}

// Each test works in a fresh directory that is also its current directory, so the
// relative names below are taken against it, as the application's are.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPngFormat();
    static std::atomic<int> serial{0};
    const std::string name =
        "graphics_picture_" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
        std::to_string(++serial);
    const fs::path dir = fs::temp_directory_path() / name;
    ASSERT_TRUE(fs::create_directory(dir));
    saved_cwd_ = fs::current_path();
    fs::current_path(dir);
    // As the system names the current directory, which is what a relative name resolves
    // against in the messages.
    dir_ = Utf8Of(fs::current_path());
    picture_.OnChange = [this] { ++changes_; };
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    std::error_code error;
    fs::remove_all(PathOf(dir_), error);
    EXPECT_FALSE(error) << error.message();
  }

  // `relative` (with '/' between its parts) inside the test's directory, as the system
  // writes the full path of it.
  std::string InDir(std::string relative) const {
#if defined(_WIN32)
    for (char& c : relative) {
      if (c == '/') c = '\\';
    }
    return dir_ + "\\" + relative;
#else
    return dir_ + "/" + relative;
#endif
  }
  std::string OpenFailure(const std::string& relative, const std::string& reason) const {
    return "Cannot open file \"" + InDir(relative) + "\". " + reason;
  }

  void Write(const std::string& name, const Bytes& bytes) { png_builder::WriteFile(name, bytes); }
  const TPngImage* Png() const { return dynamic_cast<const TPngImage*>(picture_.Graphic()); }

  std::string dir_;
  fs::path saved_cwd_;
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
    EXPECT_EQ(e.Message(), OpenFailure("yellowcar.png", NoSuchFileText()));
  }
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, AbsoluteAndRelativeNamesWithDirectoriesAreShownAsTheyResolve) {
  try {
    picture_.LoadFromFile(dir_ + "/none.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), OpenFailure("none.png", NoSuchFileText()));
  }
  try {
    picture_.LoadFromFile("sub/../none.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
#if defined(_WIN32)
    // Windows resolves the parts of a name before it looks for the file, and shows the
    // name so resolved.
    EXPECT_EQ(e.Message(), OpenFailure("none.png", NoSuchFileText()));
#else
    // The name is kept as given, not normalised: it is what was asked for.
    EXPECT_EQ(e.Message(), OpenFailure("sub/../none.png", NoSuchFileText()));
#endif
  }
#if defined(_WIN32)
  // A missing directory on the way is told apart from a missing file.
  try {
    picture_.LoadFromFile("missing\\none.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              OpenFailure("missing/none.png", FileSource::SystemErrorText(ERROR_PATH_NOT_FOUND)));
  }
#endif
}

TEST_F(PictureTest, DirectoryUnderAPictureNameFailsToOpen) {
  ASSERT_TRUE(fs::create_directory("folder.png"));
  try {
    picture_.LoadFromFile("folder.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
#if defined(_WIN32)
    // In the system's words, in the user's language.
    EXPECT_EQ(e.Message(),
              OpenFailure("folder.png", FileSource::SystemErrorText(ERROR_ACCESS_DENIED)));
#else
    EXPECT_EQ(e.Message(), OpenFailure("folder.png", "Is a directory"));
#endif
  }
  EXPECT_TRUE(picture_.Empty());
}

TEST_F(PictureTest, NamesOutsideAsciiAreOpenedAndShownAsGiven) {
  // German, Greek and Japanese letters and a character beyond the first plane.
  const std::string folder =
      "Stra\xC3\x9F"
      "e \xCE\xB1\xCE\xB2";
  const std::string name = folder + "/\xE9\xBB\x84\xE8\x89\xB2\xF0\x9F\x9A\x97.png";
  ASSERT_TRUE(fs::create_directory(PathOf(folder)));
  Write(name, graphics_test::SolidRgbaPng(4, 3, 0xFFCC00FF));
  picture_.LoadFromFile(name);
  ASSERT_NE(Png(), nullptr);
  EXPECT_EQ(Png()->Width(), 4);
  const std::string missing = folder + "/\xC3\xBC.png";
  try {
    picture_.LoadFromFile(missing);
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), OpenFailure(missing, NoSuchFileText()));
  }
  EXPECT_EQ(changes_, 1);
}

#if !defined(_WIN32)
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
  // The alarm ends the test binary, and so fails the test, should a load block: a
  // regression would otherwise wait forever for a writer that never comes.
  alarm(20);
  const base::ScopeGuard disarm([] { alarm(0); });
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

#else  // Windows

// What Windows has in place of pipes and devices under a file's name: its reserved device
// names, the device namespace and named pipes. Each must be refused at once, without
// waiting for input, and without a handle left open.
TEST_F(PictureTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  const std::string pipe_name =
      "\\\\.\\pipe\\graphics_picture_" + std::to_string(GetCurrentProcessId());
  const std::u16string pipe_wide = base::Utf8ToUtf16(pipe_name);
  HANDLE server =
      CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe_wide.c_str()), PIPE_ACCESS_OUTBOUND,
                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(fs::create_directory("folder"));
  Write("good.png", graphics_test::SolidRgbaPng(3, 3, 0x11223344));
  picture_.LoadFromFile("good.png");
  const int handles = OpenDescriptors();

  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"NUL", "Cannot open file \"\\\\.\\NUL\". Is a device, not a regular file"},
      {"\\\\.\\NUL", "Cannot open file \"\\\\.\\NUL\". Is a device, not a regular file"},
      {pipe_name, "Cannot open file \"" + pipe_name + "\". Is a named pipe, not a regular file"},
      {"folder", OpenFailure("folder", FileSource::SystemErrorText(ERROR_ACCESS_DENIED))},
      {".",
       "Cannot open file \"" + dir_ + "\". " + FileSource::SystemErrorText(ERROR_ACCESS_DENIED)},
  };
  for (const auto& c : cases) {
    try {
      FileSource source(c.name);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const base::EFOpenError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
  // The console is a device too; a process without one may not even open it. Either way
  // it is no picture file, and it is never read.
  try {
    FileSource source("CON");
    ADD_FAILURE() << "CON: opened";
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot open file \"\\\\.\\CON\". ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(OpenDescriptors(), handles);
  EXPECT_FALSE(HeldOpen("folder"));
  ASSERT_NE(Png(), nullptr);
  EXPECT_EQ(Png()->Width(), 3);
  CloseHandle(server);
}

// Windows' counterpart of a file without read permission: a file that another program
// holds open without letting others read it.
TEST_F(PictureTest, FileThatAnotherProgramLocksFailsToOpen) {
  Write("locked.png", graphics_test::SolidRgbaPng(1, 1, 0));
  HANDLE holder = CreateFileW(L"locked.png", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(HeldOpen("locked.png"));
  try {
    picture_.LoadFromFile("locked.png");
    ADD_FAILURE() << "loaded";
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(),
              OpenFailure("locked.png", FileSource::SystemErrorText(ERROR_SHARING_VIOLATION)));
  }
  CloseHandle(holder);
  picture_.LoadFromFile("locked.png");
  EXPECT_EQ(changes_, 1);
}

// Another program may read the file while it is loaded, but not write it: a writer fails
// the open with the system's sharing violation, whatever it lets others do, and while the
// file is open nobody can start writing it.
TEST_F(PictureTest, FileThatAnotherProgramWritesFailsToOpenAndAReaderIsNoHindrance) {
  Write("shared.png", graphics_test::SolidRgbaPng(1, 1, 0));
  const struct {
    const char* name;
    DWORD access;
    DWORD sharing;
    bool loads;
  } holders[] = {
      {"a writer that lets others read and write", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"a writer that lets others do anything", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
      {"a reader that lets others read", GENERIC_READ, FILE_SHARE_READ, true},
      {"a reader that lets others read and write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
       true},
  };
  int loads = 0;
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    HANDLE handle = CreateFileW(L"shared.png", holder.access, holder.sharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    try {
      picture_.LoadFromFile("shared.png");
      EXPECT_TRUE(holder.loads) << "loaded";
      ++loads;
    } catch (const base::EFOpenError& e) {
      EXPECT_FALSE(holder.loads) << e.Message();
      EXPECT_EQ(e.Message(),
                OpenFailure("shared.png", FileSource::SystemErrorText(ERROR_SHARING_VIOLATION)));
    }
    CloseHandle(handle);
  }
  EXPECT_EQ(changes_, loads);

  const FileSource source("shared.png");
  HANDLE writer = CreateFileW(L"shared.png", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "another program could write the file";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  HANDLE reader = CreateFileW(L"shared.png", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "another program could not read the file";
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
}

// Whether this is Wine rather than Windows itself.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A file that opens and then can't be read: another program has locked the bytes.
TEST_F(PictureTest, FailureToReadAnOpenedFileIsReported) {
  if (UnderWine()) GTEST_SKIP() << "Wine lets ReadFile read bytes that another handle locked";
  Write("memory.png", graphics_test::SolidRgbaPng(2, 2, 0x11223344));
  // A reader's lock: a writer could not share the file with the load.
  HANDLE holder = CreateFileW(L"memory.png", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OVERLAPPED from_start{};
  ASSERT_TRUE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1 << 20, 0,
                         &from_start));
  try {
    picture_.LoadFromFile("memory.png");
    ADD_FAILURE() << "loaded";
  } catch (const base::EReadError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"" + InDir("memory.png") + "\". " +
                               FileSource::SystemErrorText(ERROR_LOCK_VIOLATION));
  }
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
  UnlockFileEx(holder, 0, 1 << 20, 0, &from_start);
  CloseHandle(holder);
  EXPECT_FALSE(HeldOpen("memory.png"));
}

TEST_F(PictureTest, SystemTextsEndWithoutAFullStopOrALineBreak) {
  for (const FileSource::SystemError error :
       {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string text = FileSource::SystemErrorText(error);
    ASSERT_FALSE(text.empty()) << error;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_GT(static_cast<unsigned char>(text.back()), 0x20) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
  EXPECT_NE(FileSource::SystemErrorText(ERROR_FILE_NOT_FOUND),
            FileSource::SystemErrorText(ERROR_PATH_NOT_FOUND));
  // A number the system has no text for is still told.
  EXPECT_EQ(FileSource::SystemErrorText(0x2FFFFFFF), "System error 805306367");
}

#endif  // Windows

TEST_F(PictureTest, RegularFileThroughALinkLoads) {
  ASSERT_TRUE(fs::create_directory("pictures"));
  Write("pictures/car.png", graphics_test::SolidRgbaPng(5, 2, 0xFFCC00FF));
  std::error_code error;
  fs::create_symlink(fs::path("pictures") / "car.png", "link.png", error);
  // Windows lets only privileged users, or those in developer mode, make links.
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  fs::create_symlink("link.png", "link-to-link.png");
  for (const char* name : {"link.png", "link-to-link.png"}) {
    picture_.LoadFromFile(name);
    ASSERT_NE(Png(), nullptr) << name;
    EXPECT_EQ(Png()->Width(), 5);
  }
  EXPECT_EQ(changes_, 2);
}

// Permissions and /proc are POSIX notions; Windows' counterparts are the locked files above.
#if !defined(_WIN32)
TEST_F(PictureTest, UnreadableFileFailsToOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  Write("locked.png", graphics_test::SolidRgbaPng(1, 1, 0));
  ASSERT_EQ(chmod("locked.png", 0), 0);
  try {
    picture_.LoadFromFile("locked.png");
    FAIL();
  } catch (const base::EFOpenError& e) {
    EXPECT_EQ(e.Message(), OpenFailure("locked.png", "Permission denied"));
  }
}

TEST_F(PictureTest, FailureToReadAnOpenedFileIsReported) {
  // Reading this process's memory at address 0 fails with EIO after a successful open.
  ASSERT_EQ(symlink("/proc/self/mem", "memory.png"), 0);
  try {
    picture_.LoadFromFile("memory.png");
    FAIL();
  } catch (const base::EReadError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"" + dir_ + "/memory.png\". Input/output error");
  }
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}
#endif  // !defined(_WIN32)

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
#if defined(_WIN32)
    // Windows parts names at a backslash too, and after a drive's colon.
    {"dir.png\\picture", "Unknown picture file extension: \"dir.png\\picture\" has no extension"},
    {"c.png:picture", "Unknown picture file extension: \"c.png:picture\" has no extension"},
#endif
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
  ASSERT_TRUE(fs::remove("yellowcar.png"));
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), base::EFOpenError);
  expect_unchanged();
  Write("yellowcar.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::EPngError);
  expect_unchanged();
  Write("yellowcar.png", cut);
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::EPngError);
  expect_unchanged();
  Write("yellowcar.png", {});
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), png::EPngError);
  expect_unchanged();
}

TEST_F(PictureTest, FailuresOnAnEmptyPictureLeaveItEmpty) {
  Write("bad.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  EXPECT_THROW(picture_.LoadFromFile("bad.png"), png::EPngError);
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(PictureTest, NoFileStaysOpen) {
  const Bytes good = graphics_test::SolidRgbaPng(2, 2, 0xFFFFFFFF);
  Write("good.png", good);
  Write("bad.png", Bytes(good.begin(), good.begin() + 40));
  Write("gif.png", Bytes{'G', 'I', 'F', '8'});
  const int before = OpenDescriptors();
#if defined(_WIN32)
  ASSERT_GE(before, 0);
  {
    // The check itself sees a file that is open.
    FileSource source("good.png");
    EXPECT_TRUE(HeldOpen("good.png"));
  }
#else
  ASSERT_GT(before, 0);
#endif
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(picture_.LoadFromFile("bad.png"), png::EPngError);
    EXPECT_THROW(picture_.LoadFromFile("gif.png"), png::EPngError);
    EXPECT_THROW(picture_.LoadFromFile("missing.png"), base::EFOpenError);
    picture_.LoadFromFile("good.png");
  }
  EXPECT_EQ(OpenDescriptors(), before);
  for (const char* name : {"good.png", "bad.png", "gif.png"}) EXPECT_FALSE(HeldOpen(name)) << name;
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
    EXPECT_FALSE(HeldOpen("big.png")) << stop_at;
  }
  picture_.LoadFromFile("big.png");
  EXPECT_EQ(Png()->Width(), 2048);
  EXPECT_EQ(changes_, 2);
}

TEST_F(PictureTest, RelativeNameIsLookedForInTheCurrentDirectory) {
  ASSERT_TRUE(fs::create_directory("elsewhere"));
  Write("elsewhere/yellowcar.png", graphics_test::SolidRgbaPng(7, 1, 0xFFFFFFFF));
  EXPECT_THROW(picture_.LoadFromFile("yellowcar.png"), base::EFOpenError);
  fs::current_path("elsewhere");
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
  void LoadFromStream(base::ByteSource& source) override {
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
               png::EPngError);
  EXPECT_TRUE(picture_.Empty());
  EXPECT_EQ(changes_, 0);
}

}  // namespace
}  // namespace graphics
