/*
 * Maps file extensions and stored class names to picture factories through a single static vector
 * that is created on first use. Registration normalises the extension, then overwrites or appends.
 * The lookups walk the vector in order and hand out pointers into it, so a registration that grows
 * the vector can move those entries.
 */
#include "graphics/graphic_registry.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace graphics {

namespace {

std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> formats;
  return formats;
}

}  // namespace

void RegisterFileFormat(std::string extension, std::string description, std::string class_name,
                        GraphicFactory factory) {
  // A leading full stop is dropped, so ".PNG" and "PNG" name the same kind.
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  FileFormat format{std::move(extension), std::move(description), std::move(class_name),
                    std::move(factory)};
  std::vector<FileFormat>& formats = Formats();
  auto same = std::find_if(formats.begin(), formats.end(), [&](const FileFormat& f) {
    return base::EqualsIgnoringAsciiCase(f.extension, format.extension);
  });
  // The incoming format replaces the old one in place, keeping its slot.
  if (same != formats.end()) {
    *same = std::move(format);
  } else {
    formats.push_back(std::move(format));
  }
}

const FileFormat* FindFileFormatByExtension(std::string_view extension) {
  for (const FileFormat& format : Formats()) {
    if (base::EqualsIgnoringAsciiCase(format.extension, extension)) return &format;
  }
  return nullptr;
}

// This match is exact, unlike the extension match, which ignores ASCII case.
const FileFormat* FindFileFormatByClassName(std::string_view class_name) {
  for (const FileFormat& format : Formats()) {
    if (format.class_name == class_name) return &format;
  }
  return nullptr;
}

}  // namespace graphics
