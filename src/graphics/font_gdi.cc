// Font on Windows: GDI finds the face and renders its glyphs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "base/windows_api.h"
#include "base/windows_text.h"
#include "graphics/errors.h"
#include "graphics/font.h"
#include "graphics/glyph.h"

namespace graphics {

namespace {

constexpr int kDefaultCharacterHeight = 12;
// GGO_GRAY8_BITMAP's coverage runs from 0 to this.
constexpr int kGrayLevels = 64;

// The system's text for the calling thread's last error, for the messages of failures
// that only a broken system gives.
std::string LastErrorText() { return base::SystemErrorText(GetLastError()); }

struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};

// The LOGFONT's face name: at most LF_FACESIZE - 1 UTF-16 units, as GDI compares no more.
// A longer name names no installed face anyway, and the mapper treats it like any other
// such name.
void SetFaceName(LOGFONTW& logfont, const std::string& family) {
  const std::u16string name = base::Utf8ToUtf16(family);
  std::size_t length = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
  // A surrogate pair is never cut in half.
  if (length > 0 && length < name.size() && name[length - 1] >= 0xD800 &&
      name[length - 1] <= 0xDBFF) {
    --length;
  }
  for (std::size_t i = 0; i < length; ++i) logfont.lfFaceName[i] = static_cast<wchar_t>(name[i]);
  logfont.lfFaceName[length] = L'\0';
}

}  // namespace

struct Font::Impl {
  // The font stays selected into its own memory DC for its whole life: metrics and glyphs
  // are asked of that DC, and no screen DC is involved, so fonts work without a display.
  std::unique_ptr<HDC__, DcDeleter> dc;
  std::unique_ptr<HFONT__, FontDeleter> font;
  HGDIOBJ previous = nullptr;
  int ascent = 0;
  int descent = 0;
  // Glyphs are rendered once per font and kept; drawing the same text again only
  // copies coverage.
  mutable std::unordered_map<char32_t, Glyph> cache;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    // The font must leave the DC before either is deleted.
    if (dc != nullptr && previous != nullptr) SelectObject(dc.get(), previous);
  }

  const Glyph& GlyphFor(char32_t code_point) const;
  Glyph Render(char32_t code_point) const;
};

Glyph Font::Impl::Render(char32_t code_point) const {
  // GDI's glyph calls take one UTF-16 unit. A character beyond U+FFFF is drawn as the
  // face's missing glyph (glyph index 0), which is what a face without it shows anyway;
  // a character the face lacks within the first plane comes out as the face's default
  // character by GDI's own rule.
  UINT format = GGO_GRAY8_BITMAP;
  UINT code = static_cast<UINT>(code_point);
  if (code_point > 0xFFFF) {
    format |= GGO_GLYPH_INDEX;
    code = 0;
  }
  // The identity: glyphs upright, at the font's own size.
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  GLYPHMETRICS metrics{};
  Glyph glyph;
  const DWORD size = GetGlyphOutlineW(dc.get(), code, format, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) {
    // No outline to render (a face GDI can only draw as a bitmap): the character takes
    // its place without ink, so the text around it still lines up.
    if (code_point <= 0xFFFF) {
      const wchar_t unit = static_cast<wchar_t>(code_point);
      SIZE extent{};
      if (GetTextExtentPoint32W(dc.get(), &unit, 1, &extent)) glyph.advance = extent.cx;
    }
    return glyph;
  }
  glyph.advance = metrics.gmCellIncX;
  // A glyph without ink (a space) reports a 1 x 1 black box but no bitmap at all.
  if (size == 0) return glyph;
  std::vector<std::uint8_t> bits(size);
  if (GetGlyphOutlineW(dc.get(), code, format, &metrics, size, bits.data(), &identity) ==
      GDI_ERROR) {
    return glyph;
  }
  glyph.left = metrics.gmptGlyphOrigin.x;
  glyph.top = metrics.gmptGlyphOrigin.y;
  glyph.width = static_cast<int>(metrics.gmBlackBoxX);
  glyph.rows = static_cast<int>(metrics.gmBlackBoxY);
  // Rows of the bitmap start on 32-bit boundaries.
  const std::size_t pitch = (static_cast<std::size_t>(glyph.width) + 3) & ~std::size_t{3};
  if (pitch * static_cast<std::size_t>(glyph.rows) > bits.size()) {
    glyph.width = glyph.rows = 0;
    return glyph;
  }
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y) {
    const std::uint8_t* row = bits.data() + pitch * static_cast<std::size_t>(y);
    std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      const int level = row[x] > kGrayLevels ? kGrayLevels : row[x];
      out[x] = static_cast<std::uint8_t>((level * 255 + kGrayLevels / 2) / kGrayLevels);
    }
  }
  return glyph;
}

const Glyph& Font::Impl::GlyphFor(char32_t code_point) const {
  if (auto it = cache.find(code_point); it != cache.end()) return it->second;
  return cache.emplace(code_point, Render(code_point)).first->second;
}

Font::Font(std::string family, int height)
    : family_(std::move(family)), height_(height), impl_(std::make_unique<Impl>()) {
  LOGFONTW logfont{};
  // GDI reads lfHeight by the very convention of `height`; only 0, which GDI would read as
  // its own default size, is made explicit.
  logfont.lfHeight = height_ == 0 ? -kDefaultCharacterHeight : height_;
  logfont.lfWeight = FW_NORMAL;
  logfont.lfCharSet = DEFAULT_CHARSET;
  // Outline faces only, so that every glyph can be had as anti-aliased coverage: the
  // mapper then answers a raster family ("MS Sans Serif") with its outline counterpart.
  logfont.lfOutPrecision = OUT_TT_PRECIS;
  logfont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logfont.lfQuality = ANTIALIASED_QUALITY;
  logfont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  SetFaceName(logfont, family_);

  impl_->dc.reset(CreateCompatibleDC(nullptr));
  if (impl_->dc == nullptr) {
    throw EFontError("Could not make a device context for the font \"" + family_ +
                     "\": " + LastErrorText());
  }
  impl_->font.reset(CreateFontIndirectW(&logfont));
  if (impl_->font == nullptr) {
    throw EFontError("No font face found for \"" + family_ + "\": " + LastErrorText());
  }
  impl_->previous = SelectObject(impl_->dc.get(), impl_->font.get());
  if (impl_->previous == nullptr || impl_->previous == HGDI_ERROR) {
    impl_->previous = nullptr;
    throw EFontError("Could not select the font \"" + family_ + "\"");
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(impl_->dc.get(), &metrics)) {
    throw EFontError("Could not measure the font \"" + family_ + "\": " + LastErrorText());
  }
  impl_->ascent = metrics.tmAscent;
  impl_->descent = metrics.tmDescent;
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

int Font::Ascent() const { return impl_->ascent; }
int Font::Descent() const { return impl_->descent; }

const Glyph& Font::GlyphFor(char32_t code_point) const { return impl_->GlyphFor(code_point); }

const std::string& Font::FilePath() const {
  static const std::string none;
  return none;
}

std::string Font::FaceName() const {
  wchar_t name[LF_FACESIZE] = {};
  const int length = GetTextFaceW(impl_->dc.get(), LF_FACESIZE, name);
  if (length <= 0) return {};
  // The count includes the terminating null.
  std::wstring_view view(name, static_cast<std::size_t>(length));
  while (!view.empty() && view.back() == L'\0') view.remove_suffix(1);
  return base::Utf8FromWide(view);
}

void PrepareFontFace(const std::string& family) {
  // GDI's font mapper always has a face to give, and looks it up as each font is made;
  // making one now shows at start-up that fonts can be made at all.
  [[maybe_unused]] const Font font(family, 0);
}

}  // namespace graphics
