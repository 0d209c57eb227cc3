#include "base/exception.h"

namespace base {

std::string InnermostMessage(const Exception& e) {
  const Exception* innermost = &e;
  while (innermost->InnerException() != nullptr) innermost = innermost->InnerException().get();
  return innermost->Message().empty() ? e.Message() : innermost->Message();
}

}  // namespace base
