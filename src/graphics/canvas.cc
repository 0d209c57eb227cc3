#include "graphics/canvas.h"

#include <cassert>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "base/exception.h"
#include "base/utf8.h"
#include "graphics/font.h"
#include "graphics/glyph.h"
#include "graphics/pixel_ops.h"

namespace graphics {

namespace {

constexpr Color kOpaque = 0xFF000000u;

// Walks q = i * w / W (cut) for i = first, first + 1, ... without a division per step.
class Stepper {
 public:
  Stepper(int first, std::uint32_t w, int big_w)
      : w_(w), big_w_(static_cast<std::uint32_t>(big_w)) {
    const std::uint64_t product = static_cast<std::uint64_t>(first) * w;
    quotient_ = static_cast<std::uint32_t>(product / big_w_);
    remainder_ = static_cast<std::uint32_t>(product % big_w_);
    whole_step_ = w_ / big_w_;
    part_step_ = w_ % big_w_;
  }
  std::uint32_t Value() const { return quotient_; }
  void Next() {
    quotient_ += whole_step_;
    remainder_ += part_step_;
    if (remainder_ >= big_w_) {
      remainder_ -= big_w_;
      ++quotient_;
    }
  }

 private:
  std::uint32_t w_;
  std::uint32_t big_w_;
  std::uint32_t quotient_;
  std::uint32_t remainder_;
  std::uint32_t whole_step_;
  std::uint32_t part_step_;
};

template <typename T>
std::vector<T> AllocateWorkingMemory(std::size_t count) {
  try {
    return std::vector<T>(count);
  } catch (const std::bad_alloc&) {
    throw base::EOutOfMemory("Not enough memory to draw the picture");
  }
}

// Along one axis, the centre of the corner arc beside coordinate `v` of an edge running
// from `low` to `high` (exclusive) with corners of `radius`; nothing where `v` lies
// between the corners.
std::optional<int> CornerCentre(int v, int low, int high, int radius) {
  if (v < low + radius) return low + radius;
  if (v >= high - radius) return high - radius;
  return std::nullopt;
}

// The number of 4 x 4 sample points of pixel (x, y) inside the rounded rectangle `r`
// with corner radius `radius`: 16 inside, 0 outside, in between along the corners.
int RoundRectSamples(const Rect& r, int radius, int x, int y) {
  if (!r.Contains(x, y)) return 0;
  const std::optional<int> cx = CornerCentre(x, r.left, r.right, radius);
  const std::optional<int> cy = CornerCentre(y, r.top, r.bottom, radius);
  if (!cx || !cy) return 16;
  // Sample points at x + (2k + 1) / 8, measured in eighths of a pixel from the corner's
  // centre, so the arithmetic stays in integers and is the same in every corner.
  const long limit = 64L * radius * radius;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    const long dy = 8L * (y - *cy) + 2 * sy + 1;
    for (int sx = 0; sx < 4; ++sx) {
      const long dx = 8L * (x - *cx) + 2 * sx + 1;
      if (dx * dx + dy * dy <= limit) ++inside;
    }
  }
  return inside;
}

int ClampRadius(const Rect& r, int radius) {
  return std::max(0, std::min({radius, r.Width() / 2, r.Height() / 2}));
}

std::uint8_t SamplesToCoverage(int samples) {
  return static_cast<std::uint8_t>(samples >= 16 ? 255 : samples * 16);
}

std::uint8_t Mix(std::uint8_t top, std::uint8_t bottom, int y, int span) {
  if (span <= 0) return top;
  return static_cast<std::uint8_t>((top * (span - y) + bottom * y + span / 2) / span);
}

Color GradientAt(Color top, Color bottom, int y, int span) {
  return Rgb(Mix(RedOf(top), RedOf(bottom), y, span), Mix(GreenOf(top), GreenOf(bottom), y, span),
             Mix(BlueOf(top), BlueOf(bottom), y, span));
}

}  // namespace

Canvas::Canvas(int width, int height, Color fill) {
  Resize(width, height);
  FillRect(Bounds(), fill);
}

void Canvas::Resize(int width, int height) {
  assert(width >= 0 && height >= 0);
  width = std::max(width, 0);
  height = std::max(height, 0);
  try {
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    throw base::EOutOfMemory("Not enough memory for a canvas of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
  }
  external_ = nullptr;
  width_ = width;
  height_ = height;
  stride_ = width;
  clip_ = Bounds();
}

void Canvas::Wrap(Color* pixels, int width, int height, int pitch_bytes) {
  assert(pixels != nullptr && width >= 0 && height >= 0);
  assert(pitch_bytes % 4 == 0 && pitch_bytes >= 4 * width);
  std::vector<Color>().swap(pixels_);
  external_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = pitch_bytes / 4;
  clip_ = Bounds();
}

void Canvas::SetClip(const Rect& clip) { clip_ = clip.Intersect(Bounds()); }

void Canvas::FillRect(const Rect& r, Color color) {
  const Rect area = r.Intersect(clip_);
  if (area.IsEmpty()) return;
  const Color c = color | kOpaque;
  for (int y = area.top; y < area.bottom; ++y) {
    std::fill(Row(y) + area.left, Row(y) + area.right, c);
  }
}

void Canvas::FrameRect(const Rect& r, Color color) {
  if (r.IsEmpty()) return;
  FillRect({r.left, r.top, r.right, r.top + 1}, color);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, color);
  FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, color);
}

void Canvas::DrawFocusRect(const Rect& r) {
  if (r.IsEmpty()) return;
  // Each pixel of the outline is visited once, so corners are inverted at most once and
  // a second call restores what was there.
  const auto invert = [&](int x, int y) {
    if (((x - r.left) + (y - r.top)) % 2 == 0 && clip_.Contains(x, y)) Row(y)[x] ^= 0x00FFFFFFu;
  };
  for (int x = r.left; x < r.right; ++x) invert(x, r.top);
  if (r.Height() > 1) {
    for (int x = r.left; x < r.right; ++x) invert(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.Width() > 1) invert(r.right - 1, y);
  }
}

void Canvas::FillArrow(const Rect& r, Direction direction, Color color) {
  if (r.IsEmpty()) return;
  const int w = r.Width();
  // Sides at 45 degrees: a base of w pixels needs (w + 1) / 2 rows; a narrower rectangle
  // cuts the base short rather than distort the slope.
  const int rows = std::min((w + 1) / 2, r.Height());
  const int first_row = r.top + (r.Height() - rows) / 2;
  // The tip is one pixel wide for an odd base and two for an even one, so the arrow is
  // symmetric about the centre of `r`.
  const int tip_left = r.left + (w - 1) / 2;
  const int tip_right = r.left + w / 2 + 1;
  for (int k = 0; k < rows; ++k) {
    const int y = direction == Direction::kUp ? first_row + k : first_row + rows - 1 - k;
    FillRect({tip_left - k, y, tip_right + k, y + 1}, color);
  }
}

void Canvas::FillGradient(const Rect& r, Color top, Color bottom) {
  const Rect area = r.Intersect(clip_);
  for (int y = area.top; y < area.bottom; ++y) {
    FillRect({area.left, y, area.right, y + 1}, GradientAt(top, bottom, y - r.top, r.Height() - 1));
  }
}

void Canvas::DrawHLine(int x0, int x1, int y, Color color) { FillRect({x0, y, x1, y + 1}, color); }

void Canvas::DrawVLine(int x, int y0, int y1, Color color) { FillRect({x, y0, x + 1, y1}, color); }

void Canvas::BlendRect(const Rect& r, Color color, std::uint8_t alpha) {
  const Rect area = r.Intersect(clip_);
  if (area.IsEmpty()) return;
  const Color src = (color & 0x00FFFFFFu) | (Color{alpha} << 24);
  for (int y = area.top; y < area.bottom; ++y) {
    Color* row = Row(y);
    for (int x = area.left; x < area.right; ++x) row[x] = BlendPixel(row[x], src);
  }
}

void Canvas::FillRoundRect(const Rect& r, int radius, Color color) {
  FillRoundRectGradient(r, radius, color, color);
}

void Canvas::FillRoundRectGradient(const Rect& r, int radius, Color top, Color bottom) {
  const Rect area = r.Intersect(clip_);
  radius = ClampRadius(r, radius);
  for (int y = area.top; y < area.bottom; ++y) {
    const Color c = GradientAt(top, bottom, y - r.top, r.Height() - 1);
    Color* row = Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const int samples = RoundRectSamples(r, radius, x, y);
      if (samples == 16) {
        row[x] = c | kOpaque;
      } else if (samples > 0) {
        row[x] = BlendPixel(row[x], (c & 0x00FFFFFFu) | (Color{SamplesToCoverage(samples)} << 24));
      }
    }
  }
}

void Canvas::FrameRoundRect(const Rect& r, int radius, Color color) {
  const Rect area = r.Intersect(clip_);
  radius = ClampRadius(r, radius);
  const Rect inner = r.Inflate(-1, -1);
  const int inner_radius = std::max(radius - 1, 0);
  for (int y = area.top; y < area.bottom; ++y) {
    Color* row = Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const int samples =
          RoundRectSamples(r, radius, x, y) - RoundRectSamples(inner, inner_radius, x, y);
      if (samples >= 16) {
        row[x] = color | kOpaque;
      } else if (samples > 0) {
        row[x] =
            BlendPixel(row[x], (color & 0x00FFFFFFu) | (Color{SamplesToCoverage(samples)} << 24));
      }
    }
  }
}

void Canvas::DrawImage(const Bitmap& bitmap, const Rect& dest) {
  if (dest.IsEmpty() || bitmap.width <= 0 || bitmap.height <= 0) return;
  const auto w = static_cast<std::uint32_t>(bitmap.width);
  const auto h = static_cast<std::uint32_t>(bitmap.height);
  assert(bitmap.pixels.size() == static_cast<std::size_t>(w) * h * 4);
  if (bitmap.pixels.size() < static_cast<std::size_t>(w) * h * 4) return;
  const Rect area = dest.Intersect(clip_);
  if (area.IsEmpty()) return;

  const int n = area.Width();
  const Transparency mode = bitmap.transparency;
  // When the columns map one to one (a picture drawn at its own width), rows are used
  // straight from the bitmap.
  const bool direct_rows = w == static_cast<std::uint32_t>(dest.Width());
  // All working memory is had before the first pixel changes, so a failure leaves the
  // canvas as it was.
  std::vector<std::uint32_t> column_map = AllocateWorkingMemory<std::uint32_t>(direct_rows ? 0 : n);
  std::vector<Color> stretched_row =
      AllocateWorkingMemory<Color>(direct_rows || mode == Transparency::kOpaque ? 0 : n);

  // The mapping is anchored at dest's corner, not at the clip's: a clipped draw shows
  // exactly the pixels the whole draw would show there.
  const int first_column = area.left - dest.left;
  if (!direct_rows) {
    Stepper column(first_column, w, dest.Width());
    for (int k = 0; k < n; ++k, column.Next()) column_map[k] = column.Value();
  }

  const std::uint8_t* pixels = bitmap.pixels.data();
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  Stepper row(area.top - dest.top, h, dest.Height());
  std::uint32_t previous_source_row = h;  // none yet
  const Color* previous_row = nullptr;
  const Color* stretched = nullptr;
  for (int y = area.top; y < area.bottom; ++y, row.Next()) {
    const std::uint32_t source_row = row.Value();
    const bool repeated = source_row == previous_source_row;
    Color* out = Row(y) + area.left;
    const std::uint8_t* source = pixels + source_row * stride;
    if (direct_rows) {
      stretched =
          reinterpret_cast<const Color*>(source + static_cast<std::size_t>(first_column) * 4);
    } else if (!repeated && mode != Transparency::kOpaque) {
      GatherRow(source, column_map.data(), n, stretched_row.data(), Opacity::kKeepAlpha);
      stretched = stretched_row.data();
    }
    switch (mode) {
      case Transparency::kOpaque:
        // Enlarged pictures repeat rows; the row just drawn is the same, so copy it.
        if (repeated) {
          std::memcpy(out, previous_row, static_cast<std::size_t>(n) * sizeof(Color));
        } else if (direct_rows) {
          CopyRowOpaque(out, stretched, n);
        } else {
          GatherRow(source, column_map.data(), n, out, Opacity::kForceOpaque);
        }
        break;
      case Transparency::kMasked:
        MaskedCopyRow(out, stretched, n);
        break;
      case Transparency::kBlended:
        BlendRow(out, stretched, n);
        break;
    }
    previous_source_row = source_row;
    previous_row = out;
  }
}

void Canvas::DrawText(const Font& font, int x, int baseline_y, std::string_view text, Color color) {
  int pen = x;
  for (std::size_t pos = 0; pos < text.size();) {
    const Glyph& glyph = font.GlyphFor(base::DecodeUtf8(text, pos));
    const Rect box =
        Rect::FromSize(pen + glyph.left, baseline_y - glyph.top, glyph.width, glyph.rows);
    const Rect area = box.Intersect(clip_);
    for (int y = area.top; y < area.bottom; ++y) {
      const std::uint8_t* coverage = glyph.coverage.data() +
                                     static_cast<std::size_t>(y - box.top) * glyph.width +
                                     (area.left - box.left);
      BlendCoverageRow(Row(y) + area.left, coverage, area.Width(), color);
    }
    pen += glyph.advance;
  }
}

}  // namespace graphics
