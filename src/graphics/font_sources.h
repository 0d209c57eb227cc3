#pragma once

// Where the FreeType build's fonts find their faces. Windows draws text with GDI, whose
// font mapper finds faces by itself, so these belong to the FreeType build alone.

#include <string>
#include <string_view>

namespace graphics {

// Where fonts look for faces: the directory of the application's own fonts, and
// fontconfig's configuration file (empty: the system's own, as FONTCONFIG_FILE or the
// default names it). Debian's fonts-wine keeps Tahoma in Wine's font directory, outside
// fontconfig's search path; its hand-made bitmap strikes at small sizes read better than
// any scaled outline. So a family is looked for there first, and the directory is added
// to fontconfig's fonts for everything else.
struct FontSources {
  std::string own_directory = "/usr/share/wine/fonts";
  std::string fontconfig_file;
};

// Makes fonts look in `sources` from now on: every family is looked up again when next
// asked for; fonts already made keep their faces. Tests use it to meet a system without
// fonts without touching the system's own.
void SetFontSources(const FontSources& sources);

// The file in `directory` holding the regular face of `family`, named as Wine names its
// fonts ("Tahoma": tahoma.ttf, "MS Sans Serif": ms_sans_serif.ttf), when the face in it
// is of that family (compared without regard to case) and neither bold nor italic; an
// empty text otherwise. Throws EFontError when FreeType can't be started.
std::string FindOwnFontFile(const std::string& directory, std::string_view family);

}  // namespace graphics
