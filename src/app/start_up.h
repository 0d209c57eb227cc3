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

// Hands the memory that building the main window took and let go (reading its description,
// decoding its pictures) back to the system before the window is first painted, so that the
// room the painted window takes comes on top of what the program keeps and not on top of
// that as well. Nothing on systems whose allocator keeps no such memory.
void ReleaseStartUpMemory();

}  // namespace app
