#pragma once

#include <vector>

#include "platform/platform.h"

namespace app {

// What happens before the main sequence: the locale for numbers and letters, and the
// application's icon given to the application object (which registered the PNG picture
// kind when it was made).
void StartUp();

// The images of the icon resource "MAINICON", smallest first.
std::vector<platform::IconImage> LoadMainIcon();

}  // namespace app
