#pragma once

#include "ui/accessible_control.h"
#include "ui/image.h"

namespace ui {

// A picture box as assistive technology sees it: an image, named and described as its
// owner says (TControl::AccessibleName, AccessibleDescription), visible only while it has
// a picture to show.
class ImageAccessible : public AccessibleControl {
 public:
  ImageAccessible(TImage& image, AccessibleForm& form)
      : AccessibleControl(image, form), image_(image) {}

  platform::AccessibleRole Role() const override { return platform::AccessibleRole::kImage; }

 protected:
  bool Shown() const override;

 private:
  TImage& image_;
};

}  // namespace ui
