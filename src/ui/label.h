#pragma once

#include <memory>
#include <string>

#include "ui/control.h"

namespace ui {

// Text shown in the window's font and text colour, one line below the other from the
// top left corner of the label, as the caption's line breaks ("\n") divide it; nothing
// wraps or is cut but by the label's box. It only shows something: the pointer acts on
// what lies beneath it.
class TLabel : public TControl {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // Room between the label's box and its text on every side: glyphs that reach past
  // their advance or their line (a "j" starting a line, say) keep their ink there.
  int Margin() const { return margin_; }
  void SetMargin(int margin);

  void Paint(graphics::Canvas& canvas) override;
  bool TakesMouseInput() const override { return false; }
  std::unique_ptr<AccessibleControl> CreateAccessible(AccessibleForm& form) override;

 private:
  std::string caption_;
  int margin_ = 0;
};

}  // namespace ui
