#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/geometry.h"
#include "platform/platform.h"
#include "ui/control.h"

namespace ui::testing_support {

// A platform with no screen: a fake clock, a beep counter and a clipboard in memory.
class FakePlatform : public platform::Platform {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowOptions&) override {
    return nullptr;
  }
  std::optional<platform::Event> WaitEvent(int) override { return std::nullopt; }
  std::uint64_t NowMs() override { return now_ms; }
  void Beep() override { ++beeps; }
  void SetClipboardText(const std::string& utf8) override { clipboard = utf8; }
  std::string GetClipboardText() override { return clipboard; }
  int PixelsPerInch(platform::WindowId) override { return 96; }
  std::optional<platform::ScreenRect> WorkArea(platform::WindowId) override { return std::nullopt; }
  std::string ExecutablePath() override { return "/nonexistent/dashboard"; }
  void ShowFatalMessage(const std::string&, const std::string&) override {}
  bool EndRequested(platform::WindowId) override { return false; }
  void SetBusy(bool) override {}

  std::uint64_t now_ms = 0;
  int beeps = 0;
  std::string clipboard;
};

// A window for one or more controls under test, which the test drives by calling the
// controls' hooks itself. It records what the controls ask of their window, moves the
// focus when the test says so as a form does (the old control's FocusExit, then the new
// one's FocusEnter), and runs timers on the fake clock when told to advance it. It holds
// the mouse for nobody: what a form does with the focus and the mouse around a press is
// tested with a form.
class FakeHost : public ControlHost {
 public:
  FakeHost() = default;

  // Puts `control` into this window at `bounds`.
  void Add(TControl& control, const graphics::Rect& bounds) {
    control.SetHost(this);
    control.SetBounds(bounds);
  }

  void InvalidateRect(const graphics::Rect& r) override { invalidated.push_back(r); }

  void SetFocusedControl(TControl* control, FocusReason reason) {
    if (control == focused_) return;
    TControl* old = focused_;
    focused_ = control;
    if (old != nullptr) old->FocusExit();
    if (control != nullptr) control->FocusEnter(reason);
  }
  TControl* FocusedControl() const override { return focused_; }

  void ReleaseCapture(TControl&) override {}

  TimerId StartTimer(int delay_ms, int interval_ms, std::function<void()> callback) override {
    const TimerId id = next_timer_id_++;
    timers_[id] = {platform_.now_ms + static_cast<std::uint64_t>(delay_ms), interval_ms,
                   std::move(callback)};
    return id;
  }
  void StopTimer(TimerId id) override { timers_.erase(id); }
  std::size_t RunningTimers() const { return timers_.size(); }

  // Moves the fake clock on by `ms`, firing every timer whose deadline falls within, in
  // deadline order, each with the clock set to its deadline.
  void Advance(std::uint64_t ms) {
    const std::uint64_t end = platform_.now_ms + ms;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) {
          next = it;
        }
      }
      if (next == timers_.end()) break;
      platform_.now_ms = next->second.due;
      // The callback may stop this timer or start others, so it runs from a copy.
      std::function<void()> callback = next->second.callback;
      if (next->second.interval_ms > 0) {
        next->second.due += static_cast<std::uint64_t>(next->second.interval_ms);
      } else {
        timers_.erase(next);
      }
      callback();
    }
    platform_.now_ms = end;
  }

  platform::Platform& Platform() override { return platform_; }
  // The window's font: Tahoma at 11 pixels, as at 96 pixels per inch, unless set.
  const graphics::Font& Font() const override { return font_ ? *font_ : DefaultFont(); }
  void SetFont(graphics::Font font) { font_ = std::move(font); }

  FakePlatform& platform() { return platform_; }
  int beeps() const { return platform_.beeps; }

  std::vector<graphics::Rect> invalidated;

 private:
  struct Timer {
    std::uint64_t due;
    int interval_ms;
    std::function<void()> callback;
  };

  // Opening a face takes a while, so the default one is shared by all hosts.
  static const graphics::Font& DefaultFont() {
    static const graphics::Font font("Tahoma", -11);
    return font;
  }

  FakePlatform platform_;
  std::optional<graphics::Font> font_;
  TControl* focused_ = nullptr;
  TimerId next_timer_id_ = 1;
  std::map<TimerId, Timer> timers_;
};

}  // namespace ui::testing_support
