#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/unit2.h"
#include "graphics/png_image.h"
#include "platform/headless/headless_platform.h"
#include "ui/application.h"

// The real main window, built from its stored description on a headless platform, with
// the current directory moved to a fresh folder for the test.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics::RegisterPngFormat();
    old_cwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("dashboard-app-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    auto headless = std::make_unique<platform::HeadlessPlatform>();
    platform_ = headless.get();
    Configure(*platform_);
    application_ = std::make_unique<ui::TApplication>(std::move(headless));
    application_->Initialize();
    variable = 0;
    application_->CreateForm(Form2);
  }

  void TearDown() override {
    application_.reset();
    Form2 = nullptr;
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
  }

  // Lets a test set up the platform (density, executable path) before the window is built.
  virtual void Configure(platform::HeadlessPlatform&) {}

  void PutPicture(const char* source, const std::string& name = "yellowcar.png") {
    // Removed first: MinGW's library fails to copy over an existing file.
    std::filesystem::remove(dir_ / name);
    std::filesystem::copy_file(source, dir_ / name);
  }

  // One press of the button, as its OnClick delivers it.
  void Press() { Form2->BitBtn1Click(Form2->BitBtn1); }

  std::filesystem::path old_cwd_;
  std::filesystem::path dir_;
  platform::HeadlessPlatform* platform_ = nullptr;
  std::unique_ptr<ui::TApplication> application_;
};
