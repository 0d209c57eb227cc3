#pragma once

#include <memory>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/message_box.h"

namespace ui::testing_support {

// The failure box that `app` shows modally, or null.
inline MessageBox* OpenBox(const TApplication& app) {
  return dynamic_cast<MessageBox*>(app.ModalForm());
}

// The real application on the headless platform, which it owns.
struct AppHarness {
  AppHarness() {
    auto owned = std::make_unique<platform::HeadlessPlatform>();
    headless_ = owned.get();
    app = std::make_unique<TApplication>(std::move(owned));
  }
  platform::HeadlessPlatform& headless() { return *headless_; }

  std::unique_ptr<TApplication> app;

 private:
  platform::HeadlessPlatform* headless_ = nullptr;  // owned by the application
};

}  // namespace ui::testing_support
