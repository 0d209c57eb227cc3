/*
 * Declares the headless platform's Window, which holds no window of the system, only a reference
 * to its platform and its id; copying is deleted.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class HeadlessPlatform;

// A window of the headless platform: it keeps what it is told in the platform's record of
// it (HeadlessPlatform::WindowState).
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(HeadlessPlatform& platform, WindowId id) : platform_(platform), id_(id) {}
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  WindowId Id() const override { return id_; }
  void Show() override;
  void Hide() override;
  void Raise() override;
  void SetTitle(const std::string& title) override;
  void SetIcon(const std::vector<IconImage>& images) override;
  void SetClientSize(int width, int height) override;
  void GetClientSize(int& width, int& height) const override;
  void SetBounds(int x, int y, int width, int height) override;
  // Pixels is not overridden, so Window's default gives nothing and callers draw through Present.
  void Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) override;
  void SetCursor(Cursor cursor) override;

 private:
  // Held by reference, so the platform must outlive the window.
  HeadlessPlatform& platform_;
  WindowId id_;
};

}  // namespace platform
