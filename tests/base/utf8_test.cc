#include "graphics/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace graphics {
namespace {

std::vector<char32_t> DecodeAll(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8(text, pos));
  return out;
}

TEST(Utf8Test, DecodesWellFormedAndReplacesIllFormedBytesOneByOne) {
  constexpr char32_t R = kReplacementCharacter;
  const struct {
    std::string text;
    std::vector<char32_t> expected;
  } cases[] = {
      {"A1", {'A', '1'}},
      {"\xC3\xA4", {0xE4}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x97", {0x1F697}},
      {"\xC0\xAF", {R, R}},                // overlong
      {"\xED\xA0\x80", {R, R, R}},         // surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
      {"\xE2\x82", {R, R}},                // cut short
      {"\x80x", {R, 'x'}},                 // stray continuation
      {"\xC3(", {R, '('}},
      {"\xFF", {R}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace graphics
