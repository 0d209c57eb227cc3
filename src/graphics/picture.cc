#include "graphics/picture.h"

#include "graphics/errors.h"
#include "graphics/file_source.h"
#include "graphics/graphic_registry.h"

namespace graphics {

namespace {

// The part of the file name after its last full stop; a full stop in a directory's
// name doesn't count.
std::string_view ExtensionOf(std::string_view filename) {
#if defined(_WIN32)
  // Windows parts a path at either slash, and after a drive's colon.
  const std::size_t slash = filename.find_last_of("/\\:");
#else
  const std::size_t slash = filename.rfind('/');
#endif
  const std::size_t dot = filename.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return filename.substr(dot + 1);
}

}  // namespace

void TPicture::LoadFromFile(const std::string& filename) {
  const std::string_view extension = ExtensionOf(filename);
  const FileFormat* format = FindFileFormatByExtension(extension);
  if (format == nullptr || extension.empty()) {
    throw EInvalidGraphic(
        extension.empty() ? "Unknown picture file extension: \"" + filename + "\" has no extension"
                          : "Unknown picture file extension (." + std::string(extension) + ")");
  }
  std::unique_ptr<TGraphic> graphic = format->factory();
  {
    // The file is closed when the source goes, whether reading worked or not.
    FileSource source(filename);
    graphic->LoadFromStream(source);
  }
  Assign(std::move(graphic));
}

void TPicture::LoadFromData(std::span<const std::uint8_t> block) {
  if (block.empty()) throw EInvalidGraphic("The stored picture is empty");
  const std::size_t name_length = block[0];
  if (block.size() - 1 < name_length) {
    throw EInvalidGraphic("The stored picture ends within the name of its kind");
  }
  const std::string class_name(reinterpret_cast<const char*>(block.data() + 1), name_length);
  const FileFormat* format = FindFileFormatByClassName(class_name);
  if (format == nullptr) {
    throw EInvalidGraphic("The stored picture is of an unknown kind \"" + class_name + "\"");
  }
  std::unique_ptr<TGraphic> graphic = format->factory();
  base::MemorySource source(block.subspan(1 + name_length));
  graphic->LoadFromStream(source);
  Assign(std::move(graphic));
}

void TPicture::Assign(std::unique_ptr<TGraphic> graphic) {
  // The old picture is released only now that its successor is complete.
  graphic_ = std::move(graphic);
  if (OnChange) OnChange();
}

}  // namespace graphics
