#pragma once

#include <initializer_list>
#include <string_view>

namespace base {

// Writes `parts` one after the other to the standard error stream and flushes it, so that
// a report is kept even when the process ends or hangs right after. It needs no memory of
// its own, which matters for the reports of a program short of it. Failures to write are
// ignored: there is nowhere left to report them.
void WriteToStandardError(std::initializer_list<std::string_view> parts);

}  // namespace base
