#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/graphic.h"

namespace graphics {

// The registry of picture kinds, by file extension and by class name.
using GraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
// `extension` may be given with or without its leading full stop; a later registration
// of the same extension (without regard to case) takes the place of the earlier one.
void RegisterFileFormat(std::string extension, std::string description, std::string class_name,
                        GraphicFactory factory);

// A registered picture kind. Pointers returned by the lookups stay valid until the next
// registration.
struct FileFormat {
  std::string extension;  // without the full stop, as registered ("PNG")
  std::string description;
  std::string class_name;
  GraphicFactory factory;
};
// The kind registered for `extension` (without the full stop), compared without regard
// to case, or null.
const FileFormat* FindFileFormatByExtension(std::string_view extension);
// The kind of that exact class name, or null.
const FileFormat* FindFileFormatByClassName(std::string_view class_name);

}  // namespace graphics
