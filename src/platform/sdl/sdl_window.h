#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SDL_Window;

namespace platform {

class SdlPlatform;

// A top-level window presenting a software canvas through SDL's window surface, which
// with framebuffer acceleration off needs neither OpenGL nor a renderer. Once another
// program has destroyed it (see SdlPlatform::WindowGone), its calls do nothing: some of
// SDL's wait for news of the window from the server, which never comes for a window
// that no longer exists.
class SdlWindow final : public Window {
 public:
  // Creates the window hidden. Throws EPlatformError when SDL can't.
  SdlWindow(SdlPlatform& platform, const WindowOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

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
  std::optional<PixelBuffer> Pixels() override;
  void PresentPixels() override;
  void SetCursor(Cursor cursor) override;
  // Kept by the platform, which gives the tree to the accessibility bridge once there is
  // one; news of the tree before then has nobody to reach.
  void SetAccessibleRoot(AccessibleObject* root) override;
  void NotifyAccessible(const AccessibleEvent& event) override;

 private:
  bool Gone() const;
  void CentreOnOwner();
  // Marks the window as a main window or as its owner's dialog in the desktop's terms.
  void MarkWindowKind();
  // Moves a shown window that runs past the work area back into it where it fits,
  // keeping its top left corner where it can.
  void KeepInWorkArea();

  SdlPlatform& platform_;
  SDL_Window* window_ = nullptr;
  WindowId id_ = 0;
  std::optional<WindowId> owner_;
};

}  // namespace platform
