#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace app {

// What happens before the main sequence: the locale for numbers and letters, the face of
// the windows' font looked for (graphics::PrepareFontFace), and the application's icon
// given to the application object (which registered the PNG picture kind when it was
// made). Throws EFontError when no face at all can be opened.
void StartUp();

// The font family that the main window's description names; empty when it names none
// or can't be read.
std::string MainWindowFontName();

// The images of the icon resource "MAINICON", smallest first.
std::vector<platform::IconImage> LoadMainIcon();

}  // namespace app
