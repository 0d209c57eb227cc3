#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graphics/geometry.h"
#include "platform/platform.h"
#include "ui/bit_btn.h"
#include "ui/dialog.h"
#include "ui/label.h"
#include "ui/stop_icon.h"

namespace ui {

class TApplication;

// The failure box: a small modal form made of the stop icon, the text wrapped to a
// readable width, and an OK button that has the focus, over a white face with a grey
// band at the bottom. It stands over its owner (the owner's window owns its own, it is
// centred on it and not resizable), and while it is open the owner takes no input.
// Without an owner it stands alone. OK (clicked, or Space released on it, as on any
// button), Enter and Escape (with any modifier) and the window's close box close it;
// afterwards the owner is active again with its focus where it was. Only a fresh key
// press answers it: a key held since before it appeared repeats into it to no effect.
// No other key acts on it.
//
// The box fits the work area of its owner's monitor (the primary one without an owner),
// with room to spare for the frame the desktop puts around it: a text too long for it
// is cut after the last line that fits, which ends with an ellipsis, so that OK is
// always on the screen.
class MessageBox : public TDialog {
 public:
  // Sizes at 96 pixels per inch, scaled to the owner's density.
  static constexpr int kMargin = 24;
  static constexpr int kIconSize = 32;
  static constexpr int kIconGap = 12;
  static constexpr int kMaxTextWidth = 400;
  static constexpr int kMinWidth = 240;
  static constexpr int kButtonWidth = 88;
  static constexpr int kButtonHeight = 26;
  static constexpr int kBandHeight = 46;
  static constexpr int kFontHeight = -12;
  // What the desktop's frame (title bar and borders) may take of the work area.
  static constexpr int kFrameAllowance = 48;

  // Lays the box out for the owner's density and monitor as they are now; ShowModal
  // shows it.
  MessageBox(TApplication& application, std::string title, std::string text, TCustomForm* owner);

  const std::string& Text() const { return text_; }
  // The text as wrapped, one entry per line.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Where things are, in the box's coordinates.
  graphics::Rect IconRect() const { return icon_->BoundsRect(); }
  // Where the lines are drawn, one below the other from its top.
  graphics::Rect TextRect() const { return text_rect_; }
  graphics::Rect ButtonRect() const { return ok_->BoundsRect(); }

  // Lays the box out afresh for the new density, within the work area of its monitor; a
  // suggested rectangle is not taken, as the box's size follows from its text.
  void ChangeDensity(int pixels_per_inch,
                     const std::optional<platform::ScreenRect>& suggested_bounds) override;
  void HandleEvent(const platform::Event& event) override;
  // To assistive technology the box is an alert whose label holds its whole text, and OK
  // is a button whose action closes the box. The alert has no description of its own:
  // screen readers say an alert's labels when it opens, and would say the text twice.
  platform::AccessibleRole AccessibleRole() const override {
    return platform::AccessibleRole::kAlert;
  }

 protected:
  bool DialogKey(const KeyEvent& key) override;
  void PaintBackground(graphics::Canvas& canvas, const graphics::Rect& area) override;

 private:
  // Sizes the box and places its parts for `pixels_per_inch`, within `work_area` when the
  // platform knows one.
  void Layout(int pixels_per_inch, const std::optional<platform::ScreenRect>& work_area);

  std::string text_;
  std::vector<std::string> lines_;
  graphics::Rect text_rect_;
  int band_top_ = 0;
  TStopIcon* icon_ = nullptr;
  TLabel* label_ = nullptr;
  TBitBtn* ok_ = nullptr;
};

}  // namespace ui
