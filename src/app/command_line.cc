#include "app/command_line.h"

#include <iostream>
#include <string_view>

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

}  // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view option = argv[1];
  if (argc == 2 && option == "--version") {
    out << build_info::kProgramName << ' ' << build_info::kVersion << '\n';
    return 0;
  }
  if (argc == 2 && option == "--help") {
    out << kUsage << kHelp;
    return 0;
  }
  err << kUsage;
  return kUsageError;
}

std::optional<int> HandleCommandLine(int argc, const char* const* argv) {
  return HandleCommandLine(argc, argv, std::cout, std::cerr);
}

}  // namespace app
