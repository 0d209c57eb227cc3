// The apply rule on the real main window: what a press reads, remembers and loads.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "app_fixture.h"
#include "base/exception.h"
#include "graphics/file_source.h"
#include "png/decoder.h"
#include "support/test_name.h"

#if defined(_WIN32)
#include "base/windows_api.h"
#else
#include <dirent.h>
#endif

namespace {

using ApplyRuleTest = MainWindowTest;

// The files (on Windows: the handles) the process holds open.
int OpenDescriptors() {
#if defined(_WIN32)
  // Counts handles of every kind; callers use only the difference between two calls.
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
#else
  // Counts the entries of /proc/self/fd. These include the dot entries and the descriptor opendir
  // itself holds, which add the same amount to every call. The result is 0 if the folder cannot be
  // opened.
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
#endif
}

// The folder of the running test program.
std::filesystem::path ExecutableDirectory() {
#if defined(_WIN32)
  // 32768 wide characters is the longest extended-length path. GetModuleFileNameW with no module
  // names the running executable and returns the number of characters written.
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  return std::filesystem::path(std::wstring(path, length)).parent_path();
#else
  // /proc/self/exe links to the running executable, so the parent of its target is the program's
  // folder.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

// The system's words for a file that isn't there.
std::string FileNotFoundText() {
#if defined(_WIN32)
  // The text comes from formatting the platform's own code, so the expected text matches whatever
  // the system produces.
  return graphics::FileSource::SystemErrorText(ERROR_FILE_NOT_FOUND);
#else
  return graphics::FileSource::SystemErrorText(ENOENT);
#endif
}

// One row: the field's text, the number a press must store in variable, and whether that press
// loads the picture into Image3.
struct PressCase {
  const char* text;
  std::int32_t read_as;
  bool loads;
};

// A row is named by the field's text, written out readably.
void PrintTo(const PressCase& c, std::ostream* out) { *out << test_name::Quoted(c.text); }

class ApplyRuleTableTest : public MainWindowTest,
                           public ::testing::WithParamInterface<PressCase> {};

// Each row places the picture, so a row that does not load shows the rule at work and not a
// missing file.
TEST_P(ApplyRuleTableTest, StoresTheNumberAndLoadsOnlyForOne) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText(GetParam().text);
  Press();
  EXPECT_EQ(variable, GetParam().read_as);
  EXPECT_EQ(Form2->Image3->Picture->Empty(), !GetParam().loads);
}

// Leading spaces are accepted but a tab or a trailing space is not, and $ and 0x mark hexadecimal.
// Text that fails to parse or leaves 32 bits reads as 0, and only a result of 1 loads. -$FFFFFFFF
// reads as 1 because $FFFFFFFF is 4294967295, and its negation wrapped to 32 bits is 1;
// 2147483648, 4294967297 and $100000001 are out of range and give 0.
INSTANTIATE_TEST_SUITE_P(
    FieldTexts, ApplyRuleTableTest,
    ::testing::Values(PressCase{"1", 1, true}, PressCase{"01", 1, true}, PressCase{"+1", 1, true},
                      PressCase{"$1", 1, true}, PressCase{"0x1", 1, true},
                      PressCase{"  1", 1, true}, PressCase{"-$FFFFFFFF", 1, true},
                      PressCase{"0", 0, false}, PressCase{"2", 2, false},
                      PressCase{"-1", -1, false}, PressCase{"1 ", 0, false},
                      PressCase{"\t1", 0, false}, PressCase{"1.0", 0, false},
                      PressCase{"abc", 0, false}, PressCase{"2147483648", 0, false},
                      PressCase{"4294967297", 0, false}, PressCase{"$100000001", 0, false}));

TEST_F(ApplyRuleTest, StartsEmptyAndShowsThePictureOfTheFile) {
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText("1");
  Press();
  const auto* graphic = Form2->Image3->Picture->Graphic();
  ASSERT_NE(graphic, nullptr);
  // 145 x 89 is the size the artwork tests check for yellowcar.png.
  EXPECT_EQ(graphic->Width(), 145);
  EXPECT_EQ(graphic->Height(), 89);
  // The change notice marks the box for the next paint.
  EXPECT_EQ(Form2->DirtyRect().Intersect(Form2->Image3->BoundsRect()), Form2->Image3->BoundsRect());
}

TEST_F(ApplyRuleTest, OtherNumbersLeaveAShownVehicle) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText("1");
  Press();
  const auto* shown = Form2->Image3->Picture->Graphic();
  for (const char* text : {"2", "0", "abc"}) {
    Form2->spin->SetText(text);
    Press();
    EXPECT_EQ(Form2->Image3->Picture->Graphic(), shown) << text;
  }
  // The last text, abc, reads as 0, which is what variable holds. The picture stays because only a
  // press with 1 touches Image3.
  EXPECT_EQ(variable, 0);
}

TEST_F(ApplyRuleTest, MissingFileFailsWithTheFullPathAndKeepsTheBoxEmpty) {
  Form2->spin->SetText("1");
  try {
    Press();
    FAIL() << "the press should fail";
  } catch (const base::EFOpenError& e) {
    // The current directory is dir_, so the message names the file's full path inside it. The
    // system's text for a missing file follows.
    const std::string expected_start =
        "Cannot open file \"" + (dir_ / "yellowcar.png").string() + "\". ";
    EXPECT_EQ(e.Message().substr(0, expected_start.size()), expected_start);
    EXPECT_EQ(e.Message().substr(expected_start.size()), FileNotFoundText());
#if !defined(_WIN32)
    // On POSIX systems this is the standard strerror wording for ENOENT.
    EXPECT_EQ(FileNotFoundText(), "No such file or directory");
#endif
  }
  // The number is stored before the load fails.
  EXPECT_EQ(variable, 1);
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
}

TEST_F(ApplyRuleTest, AFailedLoadAfterASuccessKeepsTheFirstPicture) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText("1");
  Press();
  const auto* first = Form2->Image3->Picture->Graphic();
  ASSERT_NE(first, nullptr);
  std::filesystem::remove(dir_ / "yellowcar.png");
  // Showing and painting clears the dirty rectangle, so the check after the failed press sees only
  // what that press marked.
  Form2->Show();
  Form2->PaintIfDirty();
  ASSERT_TRUE(Form2->DirtyRect().IsEmpty());
  EXPECT_THROW(Press(), base::EFOpenError);
  EXPECT_EQ(Form2->Image3->Picture->Graphic(), first);
  EXPECT_TRUE(Form2->DirtyRect().IsEmpty()) << "a failed load gives no change notice";
}

TEST_F(ApplyRuleTest, ReaderFailuresPassOnAndLeaveTheBoxAsItWas) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText("1");
  Press();
  const auto* first = Form2->Image3->Picture->Graphic();
  std::ifstream in(DASHBOARD_YELLOWCAR, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Counted after the first successful press while in is still open, so in is part of both counts.
  // Only descriptors left behind by the failed presses can change the result.
  const int descriptors = OpenDescriptors();
  // A non-PNG header, a PNG cut in half and an empty file; the reader must reject each with
  // EPngError.
  for (const std::string& content :
       {std::string("GIF89a not a png at all"), png.substr(0, png.size() / 2), std::string()}) {
    // The temporary stream closes at the end of this statement, before the press reads the file.
    std::ofstream(dir_ / "yellowcar.png", std::ios::binary | std::ios::trunc) << content;
    EXPECT_THROW(Press(), png::EPngError) << content.size() << " bytes";
    EXPECT_EQ(Form2->Image3->Picture->Graphic(), first);
    EXPECT_EQ(variable, 1);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a file stayed open after a failure";
}

TEST_F(ApplyRuleTest, EveryPressReadsTheFileAnew) {
  PutPicture(DASHBOARD_YELLOWCAR);
  Form2->spin->SetText("1");
  Press();
  const auto* first = Form2->Image3->Picture->Graphic();
  Press();
  const auto* second = Form2->Image3->Picture->Graphic();
  EXPECT_NE(second, first) << "an identical picture is replaced all the same";
  // A file changed on disk between two presses shows its new content after the second.
  PutPicture(DASHBOARD_SCENE);
  Press();
  // 153 is the width of the scene picture, so the third press read the replaced file.
  EXPECT_EQ(Form2->Image3->Picture->Graphic()->Width(), 153);
}

TEST_F(ApplyRuleTest, LooksInTheCurrentDirectoryNotBesideTheExecutable) {
  // The picture lies beside the test executable's folder only; the current directory has none.
  const auto exe_dir = ExecutableDirectory();
  const auto beside = exe_dir / "yellowcar.png";
  // Only a file this test created is removed afterwards, so a file already beside the executable
  // is left in place.
  const bool placed = !std::filesystem::exists(beside);
  if (placed) std::filesystem::copy_file(DASHBOARD_YELLOWCAR, beside);
  Form2->spin->SetText("1");
  // The current directory is the empty dir_, so the press must fail even though the picture exists
  // beside the executable.
  EXPECT_THROW(Press(), base::EFOpenError);
  if (placed) std::filesystem::remove(beside);
  EXPECT_TRUE(Form2->Image3->Picture->Empty());
}

}  // namespace
