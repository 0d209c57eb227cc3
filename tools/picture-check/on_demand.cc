#include "on_demand.h"

#include <dlfcn.h>

#include <string>

#include "base/exception.h"

namespace picture_check {

void* SymbolOnDemand(const char* soname, const char* symbol) {
  // A library loaded before is found again without being read twice.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  void* address = library != nullptr ? dlsym(library, symbol) : nullptr;
  if (address == nullptr) {
    const char* reason = dlerror();
    throw base::Exception(std::string("Cannot load the library ") + soname + ". " +
                          (reason != nullptr ? reason : ""));
  }
  return address;
}

}  // namespace picture_check
