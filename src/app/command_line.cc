#include "app/command_line.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "base/standard_error.h"
#include "build_info.h"

namespace app {
namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage = "usage: dashboard [--help | --version]\n";

constexpr std::string_view kHelp =
    "Shows a mock-up of a car's driving-automation display in a window.\n"
    "Pressing the button while the number field reads 1 loads yellowcar.png from the\n"
    "directory the program was started in. See dashboard(1).\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

void WriteToStandardOutput(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stdout);
}

}  // namespace

// C's streams rather than std::cout and std::cerr: iostreams would be set up at every
// start for these few lines, at a cost in time and memory before the first frame.
std::optional<int> HandleCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  const std::string_view option = argv[1];
  if (argc == 2 && option == "--version") {
    WriteToStandardOutput({build_info::kProgramName, " ", build_info::kVersion, "\n"});
    return 0;
  }
  if (argc == 2 && option == "--help") {
    WriteToStandardOutput({kUsage, kHelp});
    return 0;
  }
  base::WriteToStandardError({kUsage});
  return kUsageError;
}

}  // namespace app
