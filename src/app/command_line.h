#pragma once

#include <optional>

namespace app {

// The program's options, handled before anything else: "--version" and "--help" print to
// the standard output and end the program with 0; any other argument prints the usage to
// the standard error and ends it with 2, without opening a window. Returns the exit code
// when the program ends here, and nothing when there are no arguments and the application
// runs.
std::optional<int> HandleCommandLine(int argc, const char* const* argv);

}  // namespace app
