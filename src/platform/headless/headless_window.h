#pragma once

#include <cstdint>
#include <optional>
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
  void Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) override;
  // The window's own pixels, as a real window's: made anew (all 0, the content lost) after
  // every change of the inner area's size, and captured as a frame by PresentPixels.
  // Nothing when the platform's windows are set to keep no pixels of their own. Pixels,
  // Present and PresentPixels throw EPlatformError while the inner area is larger than
  // the platform's drawable limit.
  std::optional<PixelBuffer> Pixels() override;
  void PresentPixels() override;
  void SetCursor(Cursor cursor) override;
  void SetEnabled(bool enabled) override;
  void SetAccessibleRoot(AccessibleObject* root) override;
  void NotifyAccessible(const AccessibleEvent& event) override;

 private:
  void CheckDrawable() const;

  HeadlessPlatform& platform_;
  WindowId id_;
  std::vector<std::uint32_t> pixels_;
  int pixels_width_ = 0;
  int pixels_height_ = 0;
  int pixels_made_at_change_ = -1;  // the state's size_changes when pixels_ were made
};

}  // namespace platform
