#include "app/start_up.h"

#include <clocale>
#include <cstdint>

#include "app/resources.h"
#include "base/byte_order.h"
#include "png/decoder.h"
#include "ui/application.h"

namespace app {

std::vector<platform::IconImage> LoadMainIcon() {
  // An icon file whose entries hold PNG images: a 6-byte header, 16 bytes per entry.
  const auto ico = FindResource("MAINICON");
  const std::size_t count = ico.size() >= 6 ? base::ReadLittleEndian16(&ico[4]) : 0;
  std::vector<platform::IconImage> images;
  for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t size = base::ReadLittleEndian32(&ico[entry + 8]);
    const std::uint32_t offset = base::ReadLittleEndian32(&ico[entry + 12]);
    if (offset > ico.size() || size > ico.size() - offset) break;
    png::Image image = png::Decode(ico.subspan(offset, size), png::PixelOrder::kBgra);
    platform::IconImage icon;
    icon.width = static_cast<int>(image.width);
    icon.height = static_cast<int>(image.height);
    icon.pixels.resize(static_cast<std::size_t>(icon.width) * icon.height);
    for (std::size_t p = 0; p < icon.pixels.size(); ++p)
      icon.pixels[p] = base::ReadLittleEndian32(&image.pixels[4 * p]);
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
