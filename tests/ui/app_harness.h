#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/message_box.h"

namespace ui::testing_support {

// The headless platform with a record of every wait the loop asked for, so that tests
// can see that the loop blocks and for how long.
class RecordingPlatform final : public platform::Platform {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowOptions& options) override {
    return headless.CreateWindow(options);
  }
  std::optional<platform::Event> WaitEvent(int timeout_ms) override {
    waits.push_back(timeout_ms);
    if (quit_when_idle && timeout_ms < 0 && headless.PendingEventCount() == 0) {
      return platform::Event{};  // kQuit
    }
    return headless.WaitEvent(timeout_ms);
  }
  std::uint64_t NowMs() override { return headless.NowMs(); }
  void Beep() override { headless.Beep(); }
  void SetClipboardText(const std::string& utf8) override { headless.SetClipboardText(utf8); }
  std::string GetClipboardText() override { return headless.GetClipboardText(); }
  int PixelsPerInch(platform::WindowId window) override { return headless.PixelsPerInch(window); }
  std::optional<platform::ScreenRect> WorkArea(platform::WindowId window) override {
    return headless.WorkArea(window);
  }
  std::string ExecutablePath() override { return headless.ExecutablePath(); }
  void ShowFatalMessage(const std::string& title, const std::string& text) override {
    headless.ShowFatalMessage(title, text);
  }
  bool FatalMessageAlwaysShows() const override { return headless.FatalMessageAlwaysShows(); }
  bool ShowFailureBox(platform::WindowId owner, const std::string& title,
                      const std::string& text) override {
    return headless.ShowFailureBox(owner, title, text);
  }
  bool EndRequested(platform::WindowId main_window) override {
    return headless.EndRequested(main_window);
  }
  void SetBusy(bool busy) override { headless.SetBusy(busy); }

  // Declared before anything that could hold its windows.
  platform::HeadlessPlatform headless;
  std::vector<int> waits;
  // A wait without a timeout that finds nothing queued ends the loop: the script is done
  // and no timer is left to fire.
  bool quit_when_idle = false;
};

// The failure box that `app` shows modally, or null.
inline MessageBox* OpenBox(const TApplication& app) {
  return dynamic_cast<MessageBox*>(app.ModalForm());
}

// An application on a recording headless platform.
struct AppHarness {
  AppHarness() {
    auto owned = std::make_unique<RecordingPlatform>();
    recording = owned.get();
    app = std::make_unique<TApplication>(std::move(owned));
  }
  platform::HeadlessPlatform& headless() { return recording->headless; }

  RecordingPlatform* recording = nullptr;
  std::unique_ptr<TApplication> app;
};

}  // namespace ui::testing_support
