#include "tools/artwork/label_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {
namespace {

// Edges of the ink are placed this far inside the box's outer pixel boundaries, so that
// rounding the outline to FreeType's 1/64 pixel grid can't spill a trace of ink into the
// column beyond while the outermost columns stay almost fully covered.
constexpr double kEdgeInset = 0.05;

std::string FcString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

bool HasString(FcPattern* pattern, const char* object, const std::string& wanted) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
    if (wanted == reinterpret_cast<const char*>(value)) return true;
  }
  return false;
}

// One letter's outline in font units, thickened, with where its pen stands. It owns its
// copy of the outline, which FreeType allocated.
struct Glyph {
  explicit Glyph(FT_Library library) : library(library) {}
  ~Glyph() {
    if (outline.points != nullptr || outline.contours != nullptr) {
      FT_Outline_Done(library, &outline);
    }
  }
  Glyph(const Glyph&) = delete;
  Glyph& operator=(const Glyph&) = delete;

  FT_Library library;
  FT_Outline outline{};
  FT_BBox box{};
  double pen = 0;      // font units from the start of the label
  double advance = 0;  // font units
  bool has_ink = false;
};

}  // namespace

struct LabelFont::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

LabelFont::LabelFont(const std::string& family, const std::string& style)
    : library_(std::make_unique<Library>()) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  int index = 0;
  if (match != nullptr) {
    if (HasString(match, FC_FAMILY, family) && HasString(match, FC_STYLE, style)) {
      file_ = FcString(match, FC_FILE);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
    }
    FcPatternDestroy(match);
  }
  if (file_.empty()) {
    throw MissingFont("the face " + family + " " + style +
                      " is not installed (Debian package fonts-dejavu-extra)");
  }
  if (FT_Init_FreeType(&library_->library) != 0 ||
      FT_New_Face(library_->library, file_.c_str(), index, &library_->face) != 0) {
    throw std::runtime_error("FreeType cannot open " + file_);
  }
}

LabelFont::~LabelFont() = default;

Mask LabelFont::Render(std::string_view text, InkBox box, double weight, int width,
                       int height) const {
  FT_Face face = library_->face;
  FT_Library library = library_->library;

  // Loads a letter's outline unscaled and unhinted, thickened by `strength` font units.
  auto load = [&](char c, double strength) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c),
                     FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
      throw std::runtime_error(std::string("the label face has no letter ") + c);
    }
    auto glyph = std::make_unique<Glyph>(library);
    FT_Outline& source = face->glyph->outline;
    glyph->has_ink = source.n_points > 0;
    glyph->advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    if (glyph->has_ink) {
      if (FT_Outline_New(library, static_cast<FT_UInt>(source.n_points), source.n_contours,
                         &glyph->outline) != 0 ||
          FT_Outline_Copy(&source, &glyph->outline) != 0) {
        throw std::runtime_error("FreeType cannot copy an outline");
      }
      FT_Outline_Embolden(&glyph->outline, static_cast<FT_Pos>(std::lround(strength)));
      FT_Outline_Get_BBox(&glyph->outline, &glyph->box);
    }
    return glyph;
  };

  // The capitals' flat tops and baseline are measured on "H": first unthickened, which
  // gives the thickening in font units for the wanted weight in pixels, then thickened like
  // the label's letters.
  const double rows = box.bottom - box.top + 1;
  const FT_BBox plain = load('H', 0)->box;
  const double strength = weight * static_cast<double>(plain.yMax - plain.yMin) / rows;
  const FT_BBox thick = load('H', strength)->box;
  const double cap_bottom = static_cast<double>(thick.yMin);
  const double scale = rows / static_cast<double>(thick.yMax - thick.yMin);

  std::vector<std::unique_ptr<Glyph>> glyphs;
  double pen = 0;
  FT_UInt previous = 0;
  for (char c : text) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (previous != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern{};
      FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern);
      pen += static_cast<double>(kern.x);
    }
    glyphs.push_back(load(c, strength));
    glyphs.back()->pen = pen;
    pen += glyphs.back()->advance;
    previous = index;
  }

  // Ink extent in pixels without extra spacing, and the letter index of each end.
  std::size_t first = glyphs.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (!glyphs[i]->has_ink) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first == glyphs.size()) throw std::runtime_error("a label without ink");
  const double ink_left =
      (glyphs[first]->pen + static_cast<double>(glyphs[first]->box.xMin)) * scale;
  const double ink_right =
      (glyphs[last]->pen + static_cast<double>(glyphs[last]->box.xMax)) * scale;
  const double wanted = (box.right + 1 - kEdgeInset) - (box.left + kEdgeInset);
  const double spacing =
      last > first ? (wanted - (ink_right - ink_left)) / static_cast<double>(last - first) : 0.0;
  const double origin_x = box.left + kEdgeInset - ink_left - spacing * static_cast<double>(first);
  const double baseline = box.bottom + 1.0;

  Mask mask{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, 0.0)};
  std::vector<unsigned char> buffer(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    Glyph& g = *glyphs[i];
    if (!g.has_ink) continue;
    const double shift = origin_x + g.pen * scale + spacing * static_cast<double>(i);
    for (int p = 0; p < g.outline.n_points; ++p) {
      FT_Vector& v = g.outline.points[p];
      const double x = shift + static_cast<double>(v.x) * scale;
      const double y_down = baseline - (static_cast<double>(v.y) - cap_bottom) * scale;
      // FreeType's bitmaps count rows upward from the bottom, in 1/64 pixel.
      v.x = static_cast<FT_Pos>(std::lround(x * 64));
      v.y = static_cast<FT_Pos>(std::lround((height - y_down) * 64));
    }
    std::fill(buffer.begin(), buffer.end(), 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(height);
    bitmap.width = static_cast<unsigned>(width);
    bitmap.pitch = width;
    bitmap.buffer = buffer.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(library, &g.outline, &bitmap) != 0) {
      throw std::runtime_error("FreeType cannot draw a label");
    }
    // Only the box's rows are kept: the round letters' overshoot beyond the capitals' flat
    // tops and baseline is a fraction of a pixel here, and trimming it keeps every label's
    // ink exactly on its rows.
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = 0; x < width; ++x) {
        double& c = mask.coverage[static_cast<std::size_t>(y) * width + x];
        c = std::min(1.0, c + buffer[static_cast<std::size_t>(y) * width + x] / 255.0);
      }
    }
  }
  return mask;
}

}  // namespace artwork
