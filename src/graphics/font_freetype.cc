// Font on Linux: FreeType renders, fontconfig finds faces by family.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/ascii.h"
#include "graphics/errors.h"
#include "graphics/font.h"
#include "graphics/glyph.h"

namespace graphics {

namespace {

// Debian's fonts-wine keeps Tahoma here, outside fontconfig's search path. Its hand-made
// bitmap strikes at small sizes read better than any scaled outline, so the directory
// holds the application's own fonts when it exists: a family is looked for there first,
// and the directory is added to fontconfig's fonts for everything else.
constexpr const char* kWineFontDir = "/usr/share/wine/fonts";
constexpr const char* kFallbackFamily = "sans-serif";
constexpr int kDefaultCharacterHeight = 12;

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontFile {
  std::string path;
  int index = 0;
};

}  // namespace

// The process's FreeType library and fontconfig configuration, made on first use and
// released with the last font that uses them.
class FontLibrary {
 public:
  static std::shared_ptr<FontLibrary> Get() {
    static std::weak_ptr<FontLibrary> shared;
    std::shared_ptr<FontLibrary> library = shared.lock();
    if (library == nullptr) {
      library.reset(new FontLibrary());
      shared = library;
    }
    return library;
  }

  ~FontLibrary() {
    if (config_ != nullptr) FcConfigDestroy(config_);
    FT_Done_FreeType(freetype_);
  }
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  FT_Library FreeType() const { return freetype_; }

  // The file of the face fontconfig finds best for `family`, or nothing.
  // Throws EFontError when the system's configuration can't be loaded.
  std::optional<FontFile> Match(const std::string& family, int pixel_size) {
    FcConfig* config = Config();
    PatternPtr pattern(FcPatternCreate());
    if (pattern == nullptr) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixel_size);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    if (match == nullptr) return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontFile found{reinterpret_cast<const char*>(file), 0};
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    return found;
  }

 private:
  FontLibrary() {
    if (FT_Error error = FT_Init_FreeType(&freetype_); error != 0) {
      throw EFontError("Could not start the FreeType library (error " + std::to_string(error) +
                       ")");
    }
  }

  // The system's configuration is loaded only when a family must be looked up in it:
  // reading it and scanning the font directories is most of a font's cost at start-up.
  FcConfig* Config() {
    if (config_ != nullptr) return config_;
    config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) throw EFontError("Could not load the fontconfig configuration");
    // Without the extra directory the fallback face is used; that is no failure.
    if (access(kWineFontDir, R_OK | X_OK) == 0) {
      FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(kWineFontDir));
    }
    return config_;
  }

  FT_Library freetype_ = nullptr;
  FcConfig* config_ = nullptr;
};

namespace {

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

struct Font::Impl {
  std::shared_ptr<FontLibrary> library;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
  std::string file;
  int ascent = 0;
  int descent = 0;
  // Glyphs are rendered once per font and kept; drawing the same text again only
  // copies coverage.
  mutable std::unordered_map<char32_t, Glyph> cache;

  const Glyph& GlyphFor(char32_t code_point) const;
};

namespace {

FT_Face OpenFace(FT_Library freetype, const FontFile& file) {
  FT_Face face = nullptr;
  if (FT_New_Face(freetype, file.path.c_str(), file.index, &face) != 0) return nullptr;
  return face;
}

// The design ascent and descent in font units, as a cell height is measured: the
// Windows metrics of the OS/2 table where the face has them, the horizontal header's
// otherwise.
std::pair<int, int> DesignAscentDescent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    return {os2->usWinAscent, os2->usWinDescent};
  }
  return {face->ascender, -face->descender};
}

// The file name Wine gives a family's regular face: lower case, spaces as underscores
// ("MS Sans Serif" is ms_sans_serif.ttf). Empty for names that can't be a file name there.
std::string WineFileName(std::string_view family) {
  std::string name;
  for (const char c : family) {
    if (base::IsAsciiLetter(c) || (c >= '0' && c <= '9')) {
      name += base::AsciiLower(c);
    } else if (c == ' ' || c == '-' || c == '_') {
      name += c == ' ' ? '_' : c;
    } else {
      return {};
    }
  }
  return name.empty() ? name : name + ".ttf";
}

// Opens the regular face of `family` in `directory` when the file named for it is there
// and its face really is of that family; nothing otherwise.
FT_Face OpenOwnFace(FT_Library freetype, const std::string& directory, std::string_view family,
                    std::string& path) {
  const std::string name = WineFileName(family);
  if (name.empty()) return nullptr;
  path = directory + "/" + name;
  if (access(path.c_str(), R_OK) != 0) return nullptr;
  FT_Face face = OpenFace(freetype, FontFile{path, 0});
  if (face == nullptr) return nullptr;
  const bool regular = (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0;
  if (!regular || face->family_name == nullptr ||
      !base::EqualsIgnoringAsciiCase(face->family_name, family)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

int RoundDiv(long numerator, long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

// Sets the face's size for `height` and returns its ascent and descent in pixels.
std::pair<int, int> SizeFace(FT_Face face, int height) {
  if (!FT_IS_SCALABLE(face)) {
    // A bitmap-only face: take the strike closest to the wanted height.
    int best = 0;
    const int wanted = height < 0 ? -height : height;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - wanted) <
          std::abs(face->available_sizes[best].height - wanted)) {
        best = i;
      }
    }
    if (face->num_fixed_sizes == 0 || FT_Select_Size(face, best) != 0) {
      throw EFontError(std::string("Could not size the font face \"") + face->family_name + "\"");
    }
    const FT_Size_Metrics& m = face->size->metrics;
    return {static_cast<int>((m.ascender + 63) >> 6), static_cast<int>((-m.descender + 63) >> 6)};
  }
  const auto [design_ascent, design_descent] = DesignAscentDescent(face);
  const long units = face->units_per_EM;
  const int cell_units = design_ascent + design_descent;
  int ppem;
  if (height < 0) {
    ppem = -height;
  } else {
    ppem = cell_units > 0 ? RoundDiv(static_cast<long>(height) * units, cell_units) : height;
  }
  if (ppem < 1) ppem = 1;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
    throw EFontError(std::string("Could not size the font face \"") + face->family_name + "\" to " +
                     std::to_string(ppem) + " pixels");
  }
  const int ascent = RoundDiv(static_cast<long>(design_ascent) * ppem, units);
  // A cell height is met exactly, as the description asked for it.
  const int descent =
      height > 0 ? height - ascent : RoundDiv(static_cast<long>(design_descent) * ppem, units);
  return {ascent, descent};
}

void CopyCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  for (int y = 0; y < glyph.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          out[x] = bitmap.num_grays == 256
                       ? row[x]
                       : static_cast<std::uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
          break;
        case FT_PIXEL_MODE_BGRA:
          out[x] = row[4 * x + 3];
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

const Glyph& Font::Impl::GlyphFor(char32_t code_point) const {
  if (auto it = cache.find(code_point); it != cache.end()) return it->second;
  Glyph glyph;
  FT_Face f = face.get();
  const FT_UInt index = FT_Get_Char_Index(f, code_point);
  // A glyph that can't be rendered is drawn as nothing; text never fails to draw.
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = f->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_BITMAP ||
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      CopyCoverage(slot->bitmap, glyph);
    }
  }
  return cache.emplace(code_point, std::move(glyph)).first->second;
}

Font::Font(std::string family, int height)
    : family_(std::move(family)), height_(height), impl_(std::make_unique<Impl>()) {
  impl_->library = FontLibrary::Get();
  const int size = height_ == 0 ? -kDefaultCharacterHeight : height_;
  const int pixel_size = size < 0 ? -size : size;
  FT_Face face = nullptr;
  if (!family_.empty()) {
    std::string path;
    face = OpenOwnFace(impl_->library->FreeType(), kWineFontDir, family_, path);
    if (face != nullptr) impl_->file = path;
  }
  for (const std::string& name :
       {family_.empty() ? kFallbackFamily : family_, std::string(kFallbackFamily)}) {
    if (face != nullptr) break;
    if (std::optional<FontFile> file = impl_->library->Match(name, pixel_size)) {
      face = OpenFace(impl_->library->FreeType(), *file);
      if (face != nullptr) {
        impl_->file = file->path;
        break;
      }
    }
  }
  if (face == nullptr) {
    throw EFontError("No font face found for \"" + family_ + "\" nor for the fallback \"" +
                     kFallbackFamily + "\"");
  }
  impl_->face.reset(face);
  const auto [ascent, descent] = SizeFace(face, size);
  impl_->ascent = ascent;
  impl_->descent = descent;
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

int Font::Ascent() const { return impl_->ascent; }
int Font::Descent() const { return impl_->descent; }

const Glyph& Font::GlyphFor(char32_t code_point) const { return impl_->GlyphFor(code_point); }

std::string Font::FaceName() const {
  const char* name = impl_->face->family_name;
  return name != nullptr ? name : "";
}

const std::string& Font::FilePath() const { return impl_->file; }

std::string FindOwnFontFile(const std::string& directory, std::string_view family) {
  std::shared_ptr<FontLibrary> library = FontLibrary::Get();
  std::string path;
  FT_Face face = OpenOwnFace(library->FreeType(), directory, family, path);
  if (face == nullptr) return {};
  FT_Done_Face(face);
  return path;
}

}  // namespace graphics
