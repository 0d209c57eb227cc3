#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "platform/accessible.h"
#include "platform/platform.h"
#include "ui/accessible_form.h"
#include "ui/control.h"
#include "ui/form_painter.h"
#include "ui/input_router.h"
#include "ui/theme.h"

namespace ui {

class TApplication;

// A top-level window holding controls: the one kind of window of the application, for
// forms read from a description (TForm) and the failure box alike. It owns its controls
// (painted in the order they were added, later ones over earlier ones) and its platform
// window, and hands the window's events on: input to its input router, which alone moves
// the focus and holds the mouse (see InputRouter), painting to its painter, whose canvas
// it presents. Keys that the focused control leaves unused move the focus (Tab and
// Shift+Tab through the tab order, the arrow keys) or close the window (Alt+F4).
// Controls are anchored to the top left corner of the inner area: resizing moves nothing
// and cuts off what doesn't fit.
//
// Sizes are set at the density of `PixelsPerInch` (96 unless a description says
// otherwise); before the window is first made they are scaled to the density it will
// appear at, and again whenever the platform reports a new one.
class TCustomForm : public TObject, public ControlHost {
 public:
  explicit TCustomForm(TApplication& application);
  ~TCustomForm() override;
  TCustomForm(const TCustomForm&) = delete;
  TCustomForm& operator=(const TCustomForm&) = delete;

  TApplication& OwnerApplication() const { return application_; }

  // Appends a control, painted over those added before; returns it.
  TControl* AddControl(std::unique_ptr<TControl> control);
  const ControlList& Controls() const { return controls_; }

  // Adopts the density the window will appear at (its popup parent's when that is shown,
  // the desktop's otherwise) and makes the platform window, hidden, if it isn't made yet;
  // then adopts the density of the monitor the window landed on. Forms read from a
  // description have it done; forms built in code call it when complete.
  void CreateWindowHandle();
  bool HandleAllocated() const { return window_ != nullptr; }
  platform::Window* Window() const { return window_.get(); }

  // Properties.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int width, int height);
  graphics::Color Color() const { return color_; }
  void SetColor(graphics::Color color);
  enum class BorderStyle : std::uint8_t {
    kSizeable,  // the user may resize the window
    kDialog,    // the window keeps the size the form gives it
  };
  BorderStyle GetBorderStyle() const { return border_style_; }
  // Only before the window is made.
  void SetBorderStyle(BorderStyle style) { border_style_ = style; }
  // The form that this one stands over: its window is the owner of this one's (the
  // desktop keeps it in front and places it over the parent), and it is inactive while
  // this one is shown modally. None by default.
  TCustomForm* PopupParent() const { return popup_parent_; }
  void SetPopupParent(TCustomForm* parent) { popup_parent_ = parent; }
  // The density the sizes are currently at.
  int PixelsPerInch() const { return pixels_per_inch_; }
  // Declares the density of the sizes set so far; only before the window is made.
  void SetPixelsPerInch(int pixels_per_inch);
  const std::string& FontName() const { return font_name_; }
  int FontHeight() const { return font_height_; }
  void SetFontName(std::string name);
  void SetFontHeight(int height);

  // Showing and closing.
  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // Closes the form as a close request does: the main form ends the application, any
  // other form hides (a dialog shown modally ends its loop, see TDialog).
  virtual void Close();

  // Activation: the window became the active one, or stopped being it. The focus goes
  // to the first control in tab order on the first activation and back to the control
  // that had it on later ones. Both are idempotent.
  void Activate();
  void Deactivate();
  bool Active() const { return router_.Active(); }

  // Focus moves.
  // The focusable controls in tab order.
  std::vector<TControl*> TabOrderList() const { return router_.TabOrderList(); }
  using TabDirection = InputRouter::TabDirection;
  void SelectNext(TabDirection direction, FocusReason reason) {
    router_.SelectNext(direction, reason);
  }

  // Ends a mouse capture in progress, telling the control that held it, and stops showing
  // a control as the one under the pointer until the pointer moves again.
  void CancelMouseCapture() { router_.CancelMouseCapture(); }

  // Rescales the controls, the font and the inner area by n / d (edges by MulDiv).
  void ScaleBy(int n, int d);
  // The part of ScaleBy that leaves the inner area alone.
  void ScaleControlsBy(int n, int d);
  // Adopts a new density: rescales by new / current when they differ. Where the system
  // suggests new outer bounds for the window with the change, the window takes them and
  // its inner area is not scaled. A form that lays itself out (the failure box) does that
  // afresh instead.
  virtual void ChangeDensity(int pixels_per_inch,
                             const std::optional<platform::ScreenRect>& suggested_bounds);

  // What the window shows, for inspection.
  const graphics::Canvas& Canvas() const { return painter_.Canvas(); }
  graphics::Rect DirtyRect() const { return painter_.DirtyRect(); }
  void InvalidateAll();

  // The event loop's side: the application hands the form the events addressed to its
  // window, and asks it to paint when the queue is empty.
  platform::WindowId TargetWindowId() const;
  virtual void HandleEvent(const platform::Event& event);
  // Paints what was marked since the last paint and presents it; does nothing when
  // nothing was marked.
  void PaintIfDirty();

  // The window's tree for assistive technology: its root, the window itself, whose
  // children are the controls (see AccessibleForm). The window is given it as soon as it
  // is made and loses it before it goes. An action asked for by assistive technology
  // (Event::kAccessibleAction) runs like input, for objects of this tree only.
  AccessibleForm& Accessible() const { return *accessible_; }
  // Announces to the window what changed in the tree since the last announcement; the
  // application calls it after every event it hands out and before painting.
  void AnnounceAccessibleChanges();
  // What the window is to assistive technology: a frame; dialogs say otherwise.
  virtual platform::AccessibleRole AccessibleRole() const {
    return platform::AccessibleRole::kFrame;
  }
  // A text that says what the window shows, beside its caption; none by default.
  virtual std::string AccessibleDescription() const { return {}; }

  // Moves the focus to `control` (null: to none), which must be able to take it; while
  // the window is inactive the choice is only remembered.
  void SetFocusedControl(TControl* control, FocusReason reason) {
    router_.SetFocusedControl(control, reason);
  }
  // The control the mouse is held for, if any.
  TControl* CaptureControl() const { return router_.CaptureControl(); }

  // ControlHost.
  void InvalidateRect(const graphics::Rect& r) override;
  // The control with the keyboard focus; none while the window isn't active.
  TControl* FocusedControl() const override { return router_.FocusedControl(); }
  TControl* HoveredControl() const override { return router_.HoveredControl(); }
  TimerId StartTimer(int delay_ms, int interval_ms, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void Beep() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  const graphics::Font& Font() const override;

  platform::Platform& Platform();

 protected:
  // What the form makes of a key that the focused control left unused (or that came with
  // no control focused); returns whether it used it. The form's own: Tab and Shift+Tab
  // and the arrow keys move the focus, Alt+F4 closes the window.
  virtual bool DialogKey(const KeyEvent& key);
  // Fills `area` beneath the controls; the form's colour unless a form says otherwise.
  virtual void PaintBackground(graphics::Canvas& canvas, const graphics::Rect& area);
  // Records the density the sizes are at, for a form that scaled itself.
  void SetCurrentPixelsPerInch(int pixels_per_inch) { pixels_per_inch_ = pixels_per_inch; }
  // Deactivates the form and lets its window go; the next Show makes a new one.
  void DestroyWindowHandle();
  // Another program destroyed the form's window: the form is closed as Close closes it.
  // The main form's window goes with the application; any other form lets the dead window
  // go now, so that the next Show makes a new one.
  virtual void WindowDestroyed();
  // The popup parent when it is on the screen, which is when this form stands over it.
  TCustomForm* ShownPopupParent() const;

 private:
  void HandleMouseDown(const platform::Event& event);
  void HandleMouseUp(const platform::Event& event);
  void HandleMouseMove(const platform::Event& event);
  void HandleKeyDown(const platform::Event& event);
  void HandleResize(int width, int height);
  // Points the painter at the window's own pixels where the window keeps some, or gives
  // it pixels of its own the size of the inner area otherwise.
  void PrepareCanvas();
  // Shows the shape that the control under the pointer (or holding the mouse) asks for.
  void UpdateCursor(int x, int y);

  TApplication& application_;
  std::string name_;
  std::string caption_;
  int client_width_ = 320;
  int client_height_ = 240;
  graphics::Color color_ = kThemeButtonFace;  // unless the description says otherwise
  BorderStyle border_style_ = BorderStyle::kSizeable;
  TCustomForm* popup_parent_ = nullptr;
  int pixels_per_inch_ = 96;
  std::string font_name_ = "Tahoma";
  int font_height_ = -11;
  // Made on first use: looking a face up costs time that a form being built needn't pay
  // for every intermediate size.
  mutable std::unique_ptr<graphics::Font> font_;

  ControlList controls_;
  std::unique_ptr<AccessibleForm> accessible_;
  InputRouter router_;
  FormPainter painter_;
  std::unique_ptr<platform::Window> window_;
  // The size of the inner area at which drawing the window failed and was reported;
  // failures at that size go unreported until the size changes.
  std::optional<std::pair<int, int>> undrawable_size_;
  bool visible_ = false;

  platform::Cursor cursor_ = platform::Cursor::kArrow;
  std::set<TimerId> timers_;
};

}  // namespace ui
