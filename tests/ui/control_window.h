#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "app_harness.h"
#include "graphics/canvas.h"
#include "graphics/geometry.h"
#include "ui/custom_form.h"

namespace ui::testing_support {

// Drives a form of a real application on the headless platform through the platform's
// events, with the real timers on the fake clock. The application is the driver's own; the
// form is whatever DrivenForm names, made and shown by the user of the driver.
class FormDriver {
 public:
  FormDriver() = default;
  virtual ~FormDriver() = default;
  FormDriver(const FormDriver&) = delete;
  FormDriver& operator=(const FormDriver&) = delete;

  TApplication& app() { return *harness_.app; }
  platform::HeadlessPlatform& headless() { return harness_.headless(); }
  platform::WindowId Id() const { return DrivenForm().Window()->Id(); }
  void Process() { app().ProcessMessages(); }

  // Mouse events at points relative to `control`, handled at once.
  void Down(const TControl& control, int x, int y,
            platform::MouseButton button = platform::MouseButton::kLeft, int clicks = 1,
            std::uint8_t modifiers = 0) {
    headless().PushMouseDown(Id(), control.Left() + x, control.Top() + y, button, clicks,
                             modifiers);
    Process();
  }
  void Up(const TControl& control, int x, int y,
          platform::MouseButton button = platform::MouseButton::kLeft) {
    headless().PushMouseUp(Id(), control.Left() + x, control.Top() + y, button);
    Process();
  }
  void Move(const TControl& control, int x, int y) {
    headless().PushMouseMove(Id(), control.Left() + x, control.Top() + y);
    Process();
  }
  void Leave() {
    headless().PushMouseLeave(Id());
    Process();
  }

  // Moves the clock on by `ms`, running each timer at each of its deadlines on the way.
  void Advance(std::uint64_t ms) {
    for (;;) {
      const int next = app().TimeoutToNextTimer();
      if (next < 0 || static_cast<std::uint64_t>(next) > ms) break;
      headless().AdvanceClock(static_cast<std::uint64_t>(next));
      ms -= static_cast<std::uint64_t>(next);
      Process();
    }
    headless().AdvanceClock(ms);
  }
  bool NoTimers() { return app().TimeoutToNextTimer() < 0; }

 protected:
  // The form the events go to; it must have its window when events are sent.
  virtual const TCustomForm& DrivenForm() const = 0;

 private:
  AppHarness harness_;
};

// A window for controls under test: a real form of a real application on the headless
// platform, the size of the dashboard's inner area. The test adds its controls, shows the
// window (which is then active, its first control in tab order focused) and drives the
// controls through the platform's events, the real timers on the fake clock, and the
// form's own focus moves.
class ControlWindow : public FormDriver {
 public:
  ControlWindow() : form_(app()) {
    form_.SetClientSize(728, 592);
    // Pixels of the form's own, so that a test may keep a copy of a frame.
    headless().SetWindowsKeepPixels(false);
  }

  // Adds a control of class `C` at `bounds`.
  template <typename C>
  C& Add(const graphics::Rect& bounds) {
    auto control = std::make_unique<C>();
    control->SetBounds(bounds);
    return static_cast<C&>(*form_.AddControl(std::move(control)));
  }
  // Makes the window, shows it and activates it.
  void Show() {
    form_.CreateWindowHandle();
    form_.Show();
    form_.Activate();
    Process();
  }

  TCustomForm& form() { return form_; }

  // The window painted afresh, whole.
  graphics::Canvas Paint() {
    form_.InvalidateAll();
    Process();
    return form_.Canvas();
  }

 protected:
  const TCustomForm& DrivenForm() const override { return form_; }

 private:
  TCustomForm form_;
};

}  // namespace ui::testing_support
