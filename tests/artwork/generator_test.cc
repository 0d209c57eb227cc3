// Runs the artwork generator and compares its output with the committed files, so that a
// change to a drawing can't be committed without the pictures it makes, nor the reverse.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_file.h"

namespace artwork_test {
namespace {

namespace fs = std::filesystem;

// The generator's exit code when the label face isn't installed.
constexpr int kMissingFont = 77;

// These are the files checked against ARTWORK_RESOURCES_DIR and, byte for byte, between two runs.
// yellowcar.png is checked only in the first test.
const char* const kResourceFiles[] = {"scene.png",   "modes.png",   "icon-16.png", "icon-24.png",
                                      "icon-32.png", "icon-48.png", "icon-256.png"};

class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing XXXXXX in place, so afterwards pattern holds the name of the
    // directory it created.
    std::string pattern = (fs::temp_directory_path() / "artwork-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the generator writing into `out`; returns its exit code.
  int Generate(const fs::path& out) {
    fs::create_directories(out);
    // Each path is put in single quotes for the shell, so spaces in it survive. The output
    // directory is passed as both arguments, and the generator's standard output is discarded.
    const std::string command = std::string("'") + ARTWORK_GENERATOR + "' '" + out.string() +
                                "' '" + out.string() + "' > /dev/null";
    const int status = std::system(command.c_str());
    // A generator ended by a signal yields -1, which never matches 0 or kMissingFont.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(GeneratorTest, ReproducesTheCommittedPixels) {
  const int code = Generate(dir_ / "a");
  // A missing face skips the test instead of failing it, since no pictures could be made to
  // compare.
  if (code == kMissingFont) GTEST_SKIP() << "the label face isn't installed";
  ASSERT_EQ(code, 0);

  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* name : kResourceFiles) {
    pairs.emplace_back((dir_ / "a" / name).string(),
                       std::string(ARTWORK_RESOURCES_DIR) + "/" + name);
  }
  pairs.emplace_back((dir_ / "a" / "yellowcar.png").string(),
                     std::string(ARTWORK_EXAMPLES_DIR) + "/yellowcar.png");
  for (const auto& [generated, committed] : pairs) {
    SCOPED_TRACE(committed);
    const Picture fresh = LoadPicture(generated);
    const Picture stored = LoadPicture(committed);
    // An ASSERT here returns from the whole test body, so a size mismatch stops the remaining
    // files from being checked. The pixel loop indexes both vectors by fresh's size, so the sizes
    // must match first.
    ASSERT_EQ(fresh.width, stored.width);
    ASSERT_EQ(fresh.height, stored.height);
    EXPECT_EQ(fresh.transparency, stored.transparency);
    // Differing pixels are counted, so a failure reports how many differ instead of listing each
    // one.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fresh.pixels.size(); ++i) {
      const Rgba& a = fresh.pixels[i];
      const Rgba& b = stored.pixels[i];
      if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "regenerate the artwork and commit it";
  }
}

TEST_F(GeneratorTest, SameOutputEveryRun) {
  const int first = Generate(dir_ / "a");
  if (first == kMissingFont) GTEST_SKIP() << "the label face isn't installed";
  ASSERT_EQ(first, 0);
  ASSERT_EQ(Generate(dir_ / "b"), 0);
  for (const char* name : kResourceFiles) {
    // Raw bytes are compared, which is stricter than comparing pixels: two runs must also agree on
    // compression and metadata.
    EXPECT_EQ(ReadBytes((dir_ / "a" / name).string()), ReadBytes((dir_ / "b" / name).string()))
        << name;
  }
}

TEST_F(GeneratorTest, RefusesWrongArguments) {
  const std::string command = std::string("'") + ARTWORK_GENERATOR + "' 2> /dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // With no arguments the generator must exit with code 2. Its error text is discarded.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace artwork_test
