#include "ui/image.h"

#include <memory>

#include "base/scope_guard.h"
#include "ui/image_accessible.h"

namespace ui {

TImage::TImage() {
  picture_.OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() { picture_.OnChange = nullptr; }

void TImage::SetOption(bool& option, bool value) {
  if (option == value) return;
  option = value;
  Invalidate();
}

void TImage::SetStretch(bool stretch) { SetOption(stretch_, stretch); }
void TImage::SetProportional(bool proportional) { SetOption(proportional_, proportional); }
void TImage::SetCenter(bool center) { SetOption(center_, center); }

void TImage::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  if (auto_size_) PictureChanged();
}

void TImage::PictureChanged() {
  const graphics::TGraphic* graphic = picture_.Graphic();
  if (auto_size_ && graphic != nullptr && !graphic->Empty()) {
    SetBounds(graphics::Rect::FromSize(Left(), Top(), graphic->Width(), graphic->Height()));
  }
  // A picture replaced while the box draws itself shows at the next paint anyway; marking
  // the box again from inside its own paint would only repaint it twice.
  if (!painting_) Invalidate();
}

graphics::Rect TImage::DestRect() const {
  const graphics::TGraphic* graphic = picture_.Graphic();
  if (graphic == nullptr || graphic->Empty()) return {};
  const graphics::Rect box = BoundsRect();
  if (stretch_ && !proportional_) return box;

  int width = graphic->Width();
  int height = graphic->Height();
  if (proportional_ && width > 0 && height > 0 &&
      (stretch_ || width > box.Width() || height > box.Height())) {
    // Fit the longer side relative to the box, keeping the picture's shape.
    const long long by_width = static_cast<long long>(box.Width()) * height;
    const long long by_height = static_cast<long long>(box.Height()) * width;
    if (by_width <= by_height) {
      height = static_cast<int>(by_width / width);
      width = box.Width();
    } else {
      width = static_cast<int>(by_height / height);
      height = box.Height();
    }
  }
  int left = box.left;
  int top = box.top;
  if (center_) {
    left += (box.Width() - width) / 2;
    top += (box.Height() - height) / 2;
  }
  return graphics::Rect::FromSize(left, top, width, height);
}

void TImage::Paint(graphics::Canvas& canvas) {
  const graphics::TGraphic* graphic = picture_.Graphic();
  if (graphic == nullptr || graphic->Empty()) return;
  const graphics::Rect dest = DestRect();
  if (dest.IsEmpty()) return;
  // The picture never spills over the box, whatever its size.
  graphics::ClipScope clip(canvas, BoundsRect());
  painting_ = true;
  const base::ScopeGuard reset([this] { painting_ = false; });
  graphic->Draw(canvas, dest);
}

std::unique_ptr<AccessibleControl> TImage::CreateAccessible(AccessibleForm& form) {
  return std::make_unique<ImageAccessible>(*this, form);
}

}  // namespace ui
