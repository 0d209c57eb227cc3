/*
 * Keeps one process-wide list of picture kinds, each an extension, a description, a class name and
 * a factory, in a function-local static vector that is built on first use. Registering strips a
 * leading full stop and then either overwrites the entry with the same extension or appends a new
 * one. Both lookups scan the list in registration order and return a pointer into the vector,
 * which a later push_back may move.
 */
#include "graphics/graphic.h"

#include <algorithm>
#include <vector>

namespace graphics {

namespace {

std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> formats;
  return formats;
}

// Only ASCII letters are folded, so "Png" matches "PNG" while other bytes, UTF-8 ones included,
// must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace

void RegisterFileFormat(std::string extension, std::string description, std::string class_name,
                        GraphicFactory factory) {
  // ".png" becomes "png", so both spellings land on the same entry; an empty extension is kept as
  // it is.
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  FileFormat format{std::move(extension), std::move(description), std::move(class_name),
                    std::move(factory)};
  std::vector<FileFormat>& formats = Formats();
  auto same = std::find_if(formats.begin(), formats.end(), [&](const FileFormat& f) {
    return EqualsIgnoringCase(f.extension, format.extension);
  });
  // Overwriting keeps at most one entry per extension, in the position where that extension was
  // first registered.
  if (same != formats.end()) {
    *same = std::move(format);
  } else {
    formats.push_back(std::move(format));
  }
}

// A second call overwrites the PNG entry with an equal one, so the list still holds a single PNG
// kind.
void RegisterPngFormat() {
  RegisterFileFormat("PNG", "Portable Network Graphics", "TPngImage",
                     [] { return std::make_unique<TPngImage>(); });
}

const FileFormat* FindFileFormatByExtension(std::string_view extension) {
  for (const FileFormat& format : Formats()) {
    if (EqualsIgnoringCase(format.extension, extension)) return &format;
  }
  return nullptr;
}

// Class names compare case and all; if two extensions register the same class name, the one
// registered earlier is returned.
const FileFormat* FindFileFormatByClassName(std::string_view class_name) {
  for (const FileFormat& format : Formats()) {
    if (format.class_name == class_name) return &format;
  }
  return nullptr;
}

}  // namespace graphics
