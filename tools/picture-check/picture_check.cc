// picture-check: tells whether a PNG picture will load, using the application's own reader.
//   picture-check FILE              prints "ok WIDTH HEIGHT MODE" (MODE: none, bit, partial)
//   picture-check FILE --pam OUT    also writes the decoded picture to OUT as a PAM file
//                                   ("-" for standard output; the "ok" line then goes to
//                                   standard error)
//   picture-check --help | --version
// A refused or unreadable file, or output that can't be written, prints "error: MESSAGE"
// and exits 1; bad arguments print the usage and exit 2.

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/exception.h"
#include "build_info.h"
#include "graphics/file_source.h"
#include "output_target.h"
#include "png/decoder.h"
#include "standard_streams.h"

namespace {

constexpr const char* kUsage = "usage: picture-check FILE [--pam OUT]";
constexpr const char* kHelp =
    "Tells whether a PNG picture will load in the dashboard application: prints\n"
    "\"ok WIDTH HEIGHT MODE\" (MODE: none, bit or partial transparency) and exits 0, or\n"
    "\"error: MESSAGE\" on standard error and exits 1. See picture-check(1).\n"
    "\n"
    "  --pam OUT  also write the decoded picture to OUT as a PAM file (RGB_ALPHA); with\n"
    "             OUT \"-\" to standard output, and the \"ok\" line to standard error\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

struct Arguments {
  std::string file;
  std::optional<std::string> pam;
};

std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments arguments;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--pam") {
      if (arguments.pam || i + 1 >= argc) return std::nullopt;
      arguments.pam = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      return std::nullopt;
    } else {
      if (have_file) return std::nullopt;
      arguments.file = argument;
      have_file = true;
    }
  }
  if (!have_file || arguments.file.empty() || (arguments.pam && arguments.pam->empty())) {
    return std::nullopt;
  }
  return arguments;
}

const char* ModeName(png::TPngTransparencyMode mode) {
  switch (mode) {
    case png::ptmNone:
      return "none";
    case png::ptmBit:
      return "bit";
    case png::ptmPartial:
      return "partial";
  }
  return "none";
}

std::string PamHeader(const png::Image& image) {
  return "P7\nWIDTH " + std::to_string(image.width) + "\nHEIGHT " + std::to_string(image.height) +
         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
}

// Standard output gets the "ok" line or the picture, never the picture's file: a check
// whose standard output is appended to the picture would change it.
void RefuseStandardOutputThatIsTheInput(const std::optional<picture_check::FileIdentity>& input) {
  struct stat status;
  if (input && !picture_check::WasClosedAtStart(1) && fstat(1, &status) == 0 &&
      picture_check::FileIdentity{status.st_dev, status.st_ino} == *input) {
    throw base::Exception(
        "Cannot write to standard output. It is the picture being checked, which is never "
        "written over");
  }
}

int Check(const Arguments& arguments) {
  const std::optional<picture_check::FileIdentity> input =
      picture_check::IdentityOf(arguments.file);
  RefuseStandardOutputThatIsTheInput(input);
  // Where the picture goes is settled before it is read, so that a refusal touches nothing.
  std::optional<picture_check::OutputTarget> output;
  if (arguments.pam) output.emplace(*arguments.pam, input);
  png::Image image;
  {
    graphics::FileSource source(arguments.file);
    image = png::Decode(source, png::PixelOrder::kRgba);
  }
  if (output) output->Write(PamHeader(image), image.pixels.data(), image.pixels.size());
  // The picture alone goes to standard output when it is written there.
  const int result_stream = output && output->IsStandardOutput() ? 2 : 1;
  picture_check::WriteToStandardStream(result_stream, "ok " + std::to_string(image.width) + ' ' +
                                                          std::to_string(image.height) + ' ' +
                                                          ModeName(image.transparency) + '\n');
  return 0;
}

// Reports a failure on standard error (if that can still be written) and gives exit code 1.
int Fail(const std::string& message) {
  const std::string line = "error: " + message + "\n";
  if (!picture_check::WasClosedAtStart(2)) picture_check::WriteAll(2, line.data(), line.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  picture_check::ReserveStandardStreams();
  // A reader of standard output that goes away makes a write fail like any other, with a
  // message and exit code 1, instead of ending the tool unannounced.
  signal(SIGPIPE, SIG_IGN);
  try {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      picture_check::WriteToStandardStream(1, std::string(kUsage) + '\n' + kHelp);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      picture_check::WriteToStandardStream(
          1, std::string("picture-check ") + build_info::kVersion + '\n');
      return 0;
    }
    const std::optional<Arguments> arguments = Parse(argc, argv);
    if (!arguments) {
      const std::string usage = std::string(kUsage) + '\n';
      if (!picture_check::WasClosedAtStart(2)) {
        picture_check::WriteAll(2, usage.data(), usage.size());
      }
      return 2;
    }
    return Check(*arguments);
  } catch (const base::Exception& failure) {
    return Fail(failure.Message());
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}
