#include "app/start_up.h"

#include <clocale>

#include "app/resources.h"
#include "graphics/icon_file.h"
#include "ui/application.h"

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

void StartUp() {
  // Numbers typed into the field accept the user's decimal separator, and the character
  // type is the user's, which the display's input methods go by.
  std::setlocale(LC_NUMERIC, "");
  std::setlocale(LC_CTYPE, "");
  ui::Application->SetIcon(LoadMainIcon());
}

}  // namespace app
