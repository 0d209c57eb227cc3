// Draws the application's built-in artwork and writes it as PNG files:
//
//   <resources>/scene.png     the scene with the own car, 153 x 103, opaque
//   <resources>/modes.png     the strip of the automation modes, 170 x 566, opaque
//   <resources>/icon-N.png    the application icon at 16, 24, 32, 48 and 256 pixels
//   <examples>/yellowcar.png  the sample vehicle ahead, 145 x 89, with alpha
//
// The files are committed; regenerate them after changing a drawing with
//
//   cmake --build build --target artwork-generator
//   build/tools/artwork/artwork-generator src/app/resources examples
//
// and look at them before committing. The output depends only on the code and on the
// label face (DejaVu Sans ExtraLight, Debian package fonts-dejavu-extra), so running it
// twice gives the same bytes. Exit codes: 0 done, 1 failure, 2 wrong arguments, 77 the
// label face is missing.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/artwork/icon.h"
#include "tools/artwork/label_font.h"
#include "tools/artwork/png_writer.h"
#include "tools/artwork/scene.h"
#include "tools/artwork/strip.h"
#include "tools/artwork/yellow_car.h"

namespace {

constexpr int kMissingFont = 77;

void Write(const std::string& path, const artwork::Canvas& canvas, artwork::PngColour colour) {
  artwork::WriteFile(path, artwork::EncodePng(canvas, colour));
  std::printf("wrote %s (%d x %d)\n", path.c_str(), canvas.Width(), canvas.Height());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <resources-directory> <examples-directory>\n", argv[0]);
    return 2;
  }
  const std::string resources = argv[1];
  const std::string examples = argv[2];
  try {
    const artwork::LabelFont font("DejaVu Sans", "ExtraLight");
    Write(resources + "/scene.png", artwork::DrawScene(), artwork::PngColour::kRgb);
    Write(resources + "/modes.png", artwork::DrawStrip(font), artwork::PngColour::kRgb);
    for (int size : {16, 24, 32, 48, 256}) {
      Write(resources + "/icon-" + std::to_string(size) + ".png", artwork::DrawIcon(size),
            artwork::PngColour::kRgba);
    }
    Write(examples + "/yellowcar.png", artwork::DrawYellowCar(), artwork::PngColour::kRgba);
  } catch (const artwork::MissingFont& e) {
    std::fprintf(stderr, "artwork-generator: %s\n", e.what());
    return kMissingFont;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artwork-generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
