/*
 * Turns a failure into what the user and the developer are told: a message taken from the
 * innermost failure of a chain, and the name of its kind.
 */
#include "base/exception.h"

#include <new>

namespace base {

std::string InnermostMessage(const Exception& e) {
  const Exception* innermost = &e;
  while (innermost->InnerException() != nullptr) innermost = innermost->InnerException().get();
  // Only the outermost message stands in, never a middle one: for A wrapping B wrapping C, where
  // C's text is empty, the result is A's.
  return innermost->Message().empty() ? e.Message() : innermost->Message();
}

std::string FailureMessage(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const Exception*>(&failure)) return InnermostMessage(*own);
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "Out of memory";
  return failure.what();
}

std::string FailureKind(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const Exception*>(&failure)) return own->ClassName();
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "EOutOfMemory";
  return "Exception";
}

}  // namespace base
