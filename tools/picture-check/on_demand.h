#pragma once

namespace picture_check {

// The address of `symbol` (its default version) in the shared library `soname`, which the
// first call that asks for one of its symbols loads. The library is never unloaded. Throws
// base::Exception "Cannot load the library <soname>. <reason>" when it or the symbol can't
// be had.
void* SymbolOnDemand(const char* soname, const char* symbol);

}  // namespace picture_check
