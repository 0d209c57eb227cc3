#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/windows_api.h"
#include "platform/platform.h"
#include "platform/win32/win32_accessible.h"
#include "platform/win32/win32_event_translation.h"

namespace platform {

class Win32Platform;

// A top-level window that shows the application's pixels from a DIB section of its own.
// The DIB keeps the last frame, so the window repaints itself from it whenever the
// system asks (while it is uncovered, or while the user drags its frame and our loop is
// held up in the system's), and asks the application only when it has nothing to show.
class Win32Window final : public Window {
 public:
  // Creates the window hidden. Throws EPlatformError when the system can't.
  Win32Window(Win32Platform& platform, const WindowOptions& options);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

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
  void SetEnabled(bool enabled) override;
  void SetAccessibleRoot(AccessibleObject* root) override;
  void NotifyAccessible(const AccessibleEvent& event) override;

  HWND Handle() const { return window_; }
  // Shows the shape that the pointer should have over this window, when it is there:
  // the system asks only when the pointer moves.
  void RefreshCursor();

  // The procedure of our window class.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The messages by family, each answering those it knows and nothing for the others:
  // the window's life (close, the session's end), its paint, size and density, its
  // focus, the keyboard, and the pointer.
  std::optional<LRESULT> OnLifeMessage(UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> OnPaintMessage(UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> OnFocusMessage(UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> OnKeyboardMessage(UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> OnPointerMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Assistive technology: the window's tree asked for, and the actions it asks for.
  std::optional<LRESULT> OnAccessibilityMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void HandleButton(UINT message, WPARAM wparam, LPARAM lparam);
  void HandlePointerMove(LPARAM lparam);
  void EndOfCapture();
  void HandlePaint();
  std::uint8_t CurrentModifiers() const;
  // Makes the DIB as large as the inner area, keeping what it holds where it can.
  void EnsurePixels();
  void FreePixels();
  void CopyToScreen();
  void CentreOnOwner();
  void MakeIcons();
  void FreeIcons();

  Win32Platform& platform_;
  HWND window_ = nullptr;
  WindowId id_ = 0;
  HWND owner_ = nullptr;
  Cursor cursor_ = Cursor::kArrow;
  // While the constructor runs, changes of size are the window's making, not news.
  bool creating_ = false;

  // The inner area as the window last reported it while not minimised.
  int client_width_ = 0;
  int client_height_ = 0;

  HDC memory_dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  std::uint32_t* dib_pixels_ = nullptr;
  int dib_width_ = 0;
  int dib_height_ = 0;
  // Whether the DIB holds a frame that the application has presented.
  bool presented_ = false;

  std::vector<IconImage> icon_images_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;

  CharacterJoiner characters_;
  WheelAccumulator wheel_;
  bool tracking_leave_ = false;
  // Whether the pointer has come into the inner area since it last left.
  bool pointer_inside_ = false;
  bool move_seen_ = false;
  int last_move_x_ = 0;
  int last_move_y_ = 0;
  // The clicks of the last press, which its release repeats.
  int last_clicks_ = 1;

  Win32Accessibility accessibility_;
};

}  // namespace platform
