#include "ui/text_wrap.h"

#include <algorithm>

#include "base/scope_guard.h"
#include "base/utf8.h"

namespace ui {
namespace {

std::size_t NextCharacter(std::string_view text, std::size_t pos) {
  ++pos;
  while (pos < text.size() && base::IsUtf8ContinuationByte(text[pos])) ++pos;
  return pos;
}

// Places `word` at the start of the empty `line`, breaking it over as many lines as it
// needs (see WrapText); its last piece stays in `line`.
void PlaceWord(const graphics::Font& font, std::string_view word, int max_width, std::string& line,
               std::vector<std::string>& lines) {
  while (!word.empty()) {
    // At least one character per line, however narrow the line.
    std::size_t fit = NextCharacter(word, 0);
    while (fit < word.size()) {
      const std::size_t next = NextCharacter(word, fit);
      if (font.TextWidth(word.substr(0, next)) > max_width) break;
      fit = next;
    }
    if (fit < word.size()) {
      // A path reads best broken after one of its separators, as long as that leaves
      // the line at least half full rather than ragged.
      const std::size_t separator = word.substr(0, fit).find_last_of("/\\");
      if (separator != std::string_view::npos && separator + 1 < fit &&
          2 * font.TextWidth(word.substr(0, separator + 1)) >= max_width) {
        fit = separator + 1;
      }
    }
    line.assign(word.substr(0, fit));
    word.remove_prefix(fit);
    if (!word.empty()) lines.push_back(std::move(line));
  }
}

void WrapParagraph(const graphics::Font& font, std::string_view paragraph, int max_width,
                   std::vector<std::string>& lines) {
  std::string line;
  std::size_t pos = 0;
  while (pos < paragraph.size()) {
    std::size_t word_start = pos;
    while (word_start < paragraph.size() && paragraph[word_start] == ' ') ++word_start;
    std::size_t word_end = word_start;
    while (word_end < paragraph.size() && paragraph[word_end] != ' ') ++word_end;
    if (word_start == word_end) break;
    const std::string_view blanks = paragraph.substr(pos, word_start - pos);
    const std::string_view word = paragraph.substr(word_start, word_end - word_start);
    pos = word_end;

    if (!line.empty()) {
      std::string candidate = line;
      candidate.append(blanks);
      candidate.append(word);
      if (font.TextWidth(candidate) <= max_width) {
        line = std::move(candidate);
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    PlaceWord(font, word, max_width, line, lines);
  }
  lines.push_back(std::move(line));
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

}  // namespace

void ElideLines(const graphics::Font& font, std::vector<std::string>& lines, std::size_t max_lines,
                int max_width) {
  max_lines = std::max<std::size_t>(max_lines, 1);
  if (lines.size() <= max_lines) return;
  // A message ends with what matters most, the reason after the long name of a file: the
  // last line stays whenever there is room for a line besides it.
  std::string final_line;
  if (max_lines >= 2) final_line = std::move(lines.back());
  lines.resize(max_lines >= 2 ? max_lines - 1 : max_lines);
  const bool keep_final = max_lines >= 2;
  const base::ScopeGuard append_final([&] {
    if (keep_final) lines.push_back(std::move(final_line));
  });
  std::string& last = lines.back();
  for (;;) {
    // A blank left before the ellipsis would read as the end of a word that isn't there.
    while (!last.empty() && last.back() == ' ') last.pop_back();
    if (last.empty() || font.TextWidth(last + std::string(kEllipsis)) <= max_width) break;
    // Off comes the whole of the last character, continuation bytes first.
    std::size_t end = last.size() - 1;
    while (end > 0 && base::IsUtf8ContinuationByte(last[end])) --end;
    last.resize(end);
  }
  last.append(kEllipsis);
}

std::vector<std::string> WrapText(const graphics::Font& font, std::string_view text,
                                  int max_width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(font, paragraph, max_width, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace ui
