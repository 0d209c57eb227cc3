// picture-check: tells whether a PNG picture will load, using the application's own reader.
//   picture-check FILE              prints "ok WIDTH HEIGHT MODE" (MODE: none, bit, partial)
//   picture-check FILE --pam OUT    also writes the decoded picture to OUT as a PAM file
//   picture-check --help | --version
// A refused or unreadable file prints "error: MESSAGE" and exits 1; bad arguments print the
// usage and exit 2.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "base/exception.h"
#include "build_info.h"
#include "graphics/file_source.h"
#include "png/decoder.h"

namespace {

constexpr const char* kUsage = "usage: picture-check FILE [--pam OUT]";
constexpr const char* kHelp =
    "Tells whether a PNG picture will load in the dashboard application: prints\n"
    "\"ok WIDTH HEIGHT MODE\" (MODE: none, bit or partial transparency) and exits 0, or\n"
    "\"error: MESSAGE\" on standard error and exits 1. See picture-check(1).\n"
    "\n"
    "  --pam OUT  also write the decoded picture to OUT as a PAM file (RGB_ALPHA)\n"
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

std::string SystemText(int error) { return std::generic_category().message(error); }

// Writes the picture (RGBA bytes) as a PAM file; throws base::Exception on failure and
// leaves no partial file behind.
void WritePam(const std::string& path, const png::Image& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    throw base::Exception("Cannot create file \"" + path + "\". " + SystemText(errno));
  }
  const std::string header = "P7\nWIDTH " + std::to_string(image.width) + "\nHEIGHT " +
                             std::to_string(image.height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
            std::fwrite(image.pixels.data(), 1, image.pixels.size(), file) == image.pixels.size();
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(path.c_str());
    throw base::Exception("Cannot write file \"" + path + "\". " + SystemText(error));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage << '\n' << kHelp;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "picture-check " << build_info::kVersion << '\n';
    return 0;
  }
  const std::optional<Arguments> arguments = Parse(argc, argv);
  if (!arguments) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  try {
    png::Image image;
    {
      graphics::FileSource source(arguments->file);
      image = png::Decode(source, png::PixelOrder::kRgba);
    }
    if (arguments->pam) WritePam(*arguments->pam, image);
    std::cout << "ok " << image.width << ' ' << image.height << ' ' << ModeName(image.transparency)
              << '\n';
    return 0;
  } catch (const base::Exception& failure) {
    std::cerr << "error: " << failure.Message() << '\n';
    return 1;
  } catch (const std::exception& failure) {
    std::cerr << "error: " << failure.what() << '\n';
    return 1;
  }
}
