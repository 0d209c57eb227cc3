/*
 * Takes the separator from the C library's numeric conventions for the current LC_NUMERIC.
 */
#include <clocale>

#include "base/regional_settings.h"

namespace base {

std::string UserDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr ||
      conventions->decimal_point[0] == '\0') {
    return ".";
  }
  // A separator of several bytes is returned whole.
  return conventions->decimal_point;
}

}  // namespace base
