/*
 * Converts between byte and character offsets by decoding the UTF-8 from its start on every call,
 * one character per decode step.
 */
#include "ui/text_offsets.h"

#include "base/utf8.h"

namespace ui {

int CharacterCount(std::string_view text) { return CharacterOffset(text, text.size()); }

int CharacterOffset(std::string_view text, std::size_t byte) {
  if (byte > text.size()) byte = text.size();
  int count = 0;
  for (std::size_t pos = 0; pos < byte; ++count) base::TryDecodeUtf8(text, pos);
  return count;
}

std::size_t ByteOffset(std::string_view text, int character) {
  std::size_t pos = 0;
  // The loop stops at the end of the text, so too large an offset gives the text's size, and a
  // negative one gives zero.
  for (int i = 0; i < character && pos < text.size(); ++i) base::TryDecodeUtf8(text, pos);
  return pos;
}

}  // namespace ui
