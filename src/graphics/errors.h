#pragma once

#include "base/exception.h"

namespace graphics {

// A picture that can't be made: a file extension that no picture kind claims, or a
// stored picture block that is cut short or names no known kind.
class EInvalidGraphic : public base::Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EInvalidGraphic"; }
};

// No usable font face: the system's font machinery (fontconfig and FreeType, or GDI)
// failed, or found nothing to draw with.
class EFontError : public base::Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EFontError"; }
};

}  // namespace graphics
