#pragma once

#include <vector>

#include "platform/platform.h"

namespace app {

// What happens before the main sequence: the locale for numbers and letters, the PNG
// picture kind registered, the application's icon given to the application object.
void StartUp();

// The images of the icon resource "MAINICON", smallest first.
std::vector<platform::IconImage> LoadMainIcon();

}  // namespace app
