#include "app/start_up.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// The C library is known once one of its headers is in.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/resources.h"
#include "app/unit2.h"
#include "base/byte_order.h"
#include "graphics/font.h"
#include "graphics/icon_file.h"
#include "ui/application.h"
#include "ui/form_parser.h"

namespace app {

std::vector<platform::IconImage> LoadMainIcon() {
  std::vector<graphics::Bitmap> bitmaps = graphics::ReadIconFile(FindResource("MAINICON"));
  std::vector<platform::IconImage> images;
  images.reserve(bitmaps.size());
  for (graphics::Bitmap& bitmap : bitmaps) {
    platform::IconImage icon;
    icon.width = bitmap.width;
    icon.height = bitmap.height;
    const std::size_t count = static_cast<std::size_t>(icon.width) * icon.height;
    icon.pixels.resize(count);
    const std::uint8_t* bytes = bitmap.pixels.data();
    for (std::size_t i = 0; i < count; ++i) {
      icon.pixels[i] = base::ReadLittleEndian32(bytes + 4 * i);
    }
    // Each decoded picture is let go once copied rather than when all are, so that the
    // pictures are held twice only one at a time.
    bitmap = graphics::Bitmap{};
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

void ReleaseStartUpMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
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
