// Files that once broke the reader, replayed. Each file's name ends with the outcome it must
// have: "<what>.ok.png" decodes, "<what>.<code>.png" (such as "x.kChunkCrc.png") is refused
// with that code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png/decoder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Regressions, EachFileHasItsRecordedOutcome) {
  const fs::path dir = PNG_REGRESSIONS_DIR;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  if (files.empty()) GTEST_SKIP() << "no regression files in " << dir;
  for (const fs::path& file : files) {
    const std::string suffix = file.stem().extension().string();
    ASSERT_FALSE(suffix.empty()) << file.filename() << " does not name its outcome";
    const std::string expected = suffix.substr(1);
    std::string outcome = "ok";
    try {
      const png::Image image = png::Decode(ReadAll(file));
      EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height * 4);
    } catch (const png::PngError& error) {
      outcome = png::ErrorCodeName(error.Code());
    }
    EXPECT_EQ(outcome, expected) << file.filename();
  }
}

}  // namespace
