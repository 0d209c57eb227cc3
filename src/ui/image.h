#pragma once

#include <memory>

#include "graphics/picture.h"
#include "ui/control.h"

namespace ui {

// A picture box: a rectangle of the window that shows its one picture, laid over what
// lies beneath by the picture's own transparency, or nothing while it has no picture. It
// never takes the focus and lets mouse and keys pass to what lies beneath.
class TImage : public TControl {
 public:
  TImage();
  ~TImage() override;

  // The picture the box shows; the box owns it for its whole life. Replacing the
  // picture repaints the box at the next paint.
  graphics::TPicture* const Picture = &picture_;

  // Stretch: the picture fills the box exactly. Proportional: it is scaled to fit the
  // box keeping its shape (grown only with Stretch). Center: a picture that doesn't fill
  // the box stands in its middle rather than at its top left corner. AutoSize: the box
  // takes the picture's size whenever the picture changes.
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool proportional);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  // Where the picture goes, in window coordinates; empty without a picture.
  graphics::Rect DestRect() const;

  bool TakesMouseInput() const override { return false; }
  void Paint(graphics::Canvas& canvas) override;
  std::unique_ptr<AccessibleControl> CreateAccessible(AccessibleForm& form) override;

 private:
  void PictureChanged();
  void SetOption(bool& option, bool value);

  graphics::TPicture picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool auto_size_ = false;
  bool painting_ = false;
};

}  // namespace ui
