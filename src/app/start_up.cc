#include "app/start_up.h"

#include <clocale>
#include <exception>
#include <string>

#include "app/resources.h"
#include "app/unit2.h"
#include "graphics/font.h"
#include "graphics/icon_file.h"
#include "ui/application.h"
#include "ui/form_parser.h"

namespace app {

std::vector<platform::IconImage> LoadMainIcon() {
  std::vector<platform::IconImage> images;
  for (const graphics::Bitmap& bitmap : graphics::ReadIconFile(FindResource("MAINICON"))) {
    platform::IconImage icon;
    icon.width = bitmap.width;
    icon.height = bitmap.height;
    icon.pixels.reserve(static_cast<std::size_t>(icon.width) * icon.height);
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) icon.pixels.push_back(bitmap.Pixel(x, y));
    }
    images.push_back(std::move(icon));
  }
  return images;
}

std::string MainWindowFontName() {
  try {
    const ui::FormObject form = ui::FormParser(TForm2::ClassInfo().description()).Parse();
    for (const ui::FormProperty& property : form.properties) {
      if (property.name == "Font.Name" && property.value.kind == ui::FormValue::Kind::kString) {
        return property.value.text;
      }
    }
  } catch (const std::exception&) {
    // Building the window reports whatever keeps the description from being read.
  }
  return {};
}

void StartUp() {
  // Numbers typed into the field accept the user's decimal separator, and the character
  // type is the user's, which the display's input methods go by.
  std::setlocale(LC_NUMERIC, "");
  std::setlocale(LC_CTYPE, "");
  // The face is looked for before the window system is opened and any window shows: with
  // few descriptors or little memory left, its lookup meets that here, where the program
  // carries a face of its own for it, and never in the middle of the first paint.
  graphics::PrepareFontFace(MainWindowFontName());
  ui::Application->SetIcon(LoadMainIcon());
}

}  // namespace app
