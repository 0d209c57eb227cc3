#pragma once

#include <iosfwd>
#include <optional>

namespace app {

// The program's options, handled before anything else: "--version" and "--help" print to
// `out` and end the program with 0; any other argument prints the usage to `err` and ends
// it with 2, without opening a window. Returns the exit code when the program ends here,
// and nothing when there are no arguments and the application runs.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

// The same, on the standard streams.
std::optional<int> HandleCommandLine(int argc, const char* const* argv);

}  // namespace app
