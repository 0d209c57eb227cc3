// Files that once broke or nearly broke the reader, replayed against the outcome recorded
// for each in regressions/outcomes.tsv: the picture's size and a hash of its pixels, or the
// error code and its exact message. Every file needs an entry and every entry its file, so
// that neither a new file nor a lost one goes unnoticed.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "both_ways.h"
#include "png/decoder.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDir = PNG_REGRESSIONS_DIR;
const fs::path kManifest = kDir / "outcomes.tsv";

// One line of the manifest: file, what it once did, outcome ("ok" or an error code's name),
// detail (for "ok" the size and hash, such as "16x16 fnv1a64:0123456789abcdef"; else the
// error's message).
struct Entry {
  int line = 0;
  std::string file;
  std::string history;
  std::string outcome;
  std::string detail;
};

struct Manifest {
  std::vector<Entry> entries;
  std::vector<std::string> faults;  // lines that can't be read, with their numbers
};

Manifest ReadManifest() {
  Manifest manifest;
  std::ifstream in(kManifest, std::ios::binary);
  if (!in) {
    manifest.faults.push_back("cannot open " + kManifest.string());
    return manifest;
  }
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = text.find('\t', start);
      fields.push_back(text.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    bool empty_field = false;
    for (const std::string& field : fields) empty_field = empty_field || field.empty();
    if (fields.size() != 4 || empty_field) {
      manifest.faults.push_back(
          "line " + std::to_string(number) +
          " does not hold four tab-separated fields: " + test_name::Quoted(text));
      continue;
    }
    manifest.entries.push_back({number, fields[0], fields[1], fields[2], fields[3]});
  }
  return manifest;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a, 64 bits, over the pixels in RGBA order.
std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  return hash;
}

// Hands out the data one byte per read, so that every chunk header, CRC and piece of image
// data straddles the reader's refills.
class ByteByByteSource final : public png::Source {
 public:
  explicit ByteByByteSource(const std::vector<std::uint8_t>& data) : data_(data) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    if (size == 0 || position_ == data_.size()) return 0;
    *buffer = data_[position_++];
    return 1;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t position_ = 0;
};

// What the reader makes of the file, as the manifest writes it: {outcome, detail}. The
// picture bound is the largest the reader ever allows, so that the outcome doesn't depend on
// the memory of the machine that runs the test.
std::pair<std::string, std::string> OutcomeOf(png::Source& source,
                                              png::Inflating inflating = png::Inflating::kAuto) {
  try {
    const png::Image image =
        png::Decode(source, png::PixelOrder::kRgba,
                    {.max_picture_bytes = png::kMaxPictureBytes, .inflating = inflating});
    if (image.pixels.size() != std::size_t{image.width} * image.height * 4) {
      return {"ok", "a picture whose pixels don't fill its size"};
    }
    char detail[64];
    std::snprintf(detail, sizeof(detail), "%ux%u fnv1a64:%016" PRIx64, image.width, image.height,
                  Fnv1a64(image.pixels));
    return {"ok", detail};
  } catch (const png::EPngError& error) {
    return {png::ErrorCodeName(error.Code()), error.Message()};
  }
}

void PrintTo(const Entry& entry, std::ostream* out) { *out << test_name::Escaped(entry.file); }

class RegressionFile : public testing::TestWithParam<Entry> {};

TEST_P(RegressionFile, HasItsRecordedOutcome) {
  const Entry& entry = GetParam();
  SCOPED_TRACE("outcomes.tsv line " + std::to_string(entry.line) + ": " + entry.history);
  const fs::path path = kDir / entry.file;
  ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing";
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty()) << path;

  png::MemorySource whole(bytes);
  const auto [outcome, detail] = OutcomeOf(whole);
  EXPECT_EQ(outcome, entry.outcome);
  EXPECT_EQ(detail, entry.detail);

  for (const png::Inflating inflating : {png::Inflating::kAuto, png::Inflating::kStreaming}) {
    ByteByByteSource pieces(bytes);
    EXPECT_EQ(OutcomeOf(pieces, inflating), std::make_pair(outcome, detail))
        << "read a byte at a time, the file has another outcome"
        << (inflating == png::Inflating::kStreaming ? " (streaming)" : "");
  }

  both_ways::ExpectAlike(bytes, {.max_picture_bytes = png::kMaxPictureBytes});
}

INSTANTIATE_TEST_SUITE_P(Recorded, RegressionFile, testing::ValuesIn(ReadManifest().entries));

TEST(Regressions, EveryFileHasOneEntryAndEveryEntryItsFile) {
  const Manifest manifest = ReadManifest();
  for (const std::string& fault : manifest.faults) ADD_FAILURE() << kManifest << ": " << fault;
  std::map<std::string, int> entries;
  for (const Entry& entry : manifest.entries) {
    const auto [at, added] = entries.emplace(entry.file, entry.line);
    EXPECT_TRUE(added) << entry.file << " has two entries, lines " << at->second << " and "
                       << entry.line;
  }
  std::set<std::string> files;
  for (const auto& item : fs::directory_iterator(kDir)) {
    const std::string name = item.path().filename().string();
    if (name == "README" || name == kManifest.filename().string()) continue;
    files.insert(name);
    EXPECT_TRUE(entries.contains(name)) << name << " has no entry in " << kManifest;
  }
  for (const auto& [name, line] : entries) {
    EXPECT_TRUE(files.contains(name))
        << "line " << line << " names " << name << ", which is not in " << kDir;
  }
  EXPECT_FALSE(entries.empty()) << kManifest << " lists no file";
}

}  // namespace
