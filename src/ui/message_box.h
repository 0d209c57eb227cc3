#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "platform/platform.h"
#include "ui/event_target.h"

namespace ui {

class TApplication;
class TForm;

// The failure box: a small modal window of its own with the stop icon, the text wrapped
// to a readable width, and one OK button that has the focus. It is owned by a form: it
// stands over it (transient, centred on it, not resizable) and while it is open that
// form takes no input. Without a form it stands alone. OK (clicked), Enter, Space (on
// release), Escape and the window's close box close it; afterwards the owner is active
// again with its focus where it was.
//
// The box fits the work area of its owner's monitor (the primary one without an owner),
// with room to spare for the frame the desktop puts around it: a text too long for it
// is cut after the last line that fits, which ends with an ellipsis, so that OK is
// always on the screen.
class MessageBox : public EventTarget {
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

  MessageBox(TApplication& application, std::string title, std::string text, TForm* owner);
  ~MessageBox() override;
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows the box and runs the application's loop until it is closed or the application
  // ends.
  void ShowModal();
  void Close();
  bool IsOpen() const { return open_; }

  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  // The text as wrapped, one entry per line.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Where things are, in the box's coordinates.
  graphics::Rect IconRect() const { return icon_rect_; }
  // Where the lines are drawn, one below the other from its top.
  graphics::Rect TextRect() const { return text_rect_; }
  graphics::Rect ButtonRect() const { return button_rect_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  platform::Window* Window() const { return window_.get(); }
  const graphics::Canvas& Canvas() const { return canvas_; }
  bool ButtonShownPressed() const;

  // EventTarget.
  platform::WindowId TargetWindowId() const override;
  void HandleEvent(const platform::Event& event) override;
  void PaintIfDirty() override;

 private:
  // Sizes the box and places its parts for `pixels_per_inch`, within `work_area` when the
  // platform knows one.
  void Layout(int pixels_per_inch, const std::optional<platform::ScreenRect>& work_area);
  void Paint();
  void Invalidate() { dirty_ = true; }

  TApplication& application_;
  std::string title_;
  std::string text_;
  TForm* owner_;
  bool open_ = false;

  int pixels_per_inch_ = 96;
  std::unique_ptr<graphics::Font> font_;
  std::vector<std::string> lines_;
  int width_ = 0;
  int height_ = 0;
  graphics::Rect icon_rect_;
  graphics::Rect text_rect_;
  graphics::Rect button_rect_;
  int band_top_ = 0;

  std::unique_ptr<platform::Window> window_;
  graphics::Canvas canvas_;
  bool dirty_ = true;
  bool needs_present_ = false;
  bool focused_ = true;
  bool hot_ = false;
  // The left button went down on OK and is still held; the pointer is over OK.
  bool mouse_held_ = false;
  bool pointer_on_button_ = false;
  // Space went down in the box; its release closes it.
  bool space_held_ = false;
};

}  // namespace ui
