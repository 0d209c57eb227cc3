#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_platform.h"
#include "platform/window_icon.h"

namespace platform {
namespace {

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// The size of icon given to systems that take only one: large enough for a taskbar,
// which scales it down.
constexpr int kSingleIconSize = 48;

// Pixel formats whose 32-bit pixels are laid out as 0x??RRGGBB, like the canvas's.
bool IsCanvasLayout(std::uint32_t format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// The widths of the frame that the window manager put around `window`, top, left, bottom
// and right. Without a window manager, or before it has framed the window, there is none.
struct Frame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

Frame FrameOf(SDL_Window* window) {
  Frame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
    return Frame{};
  }
  return frame;
}

}  // namespace

SdlWindow::SdlWindow(SdlPlatform& platform, const WindowOptions& options)
    : platform_(platform), owner_(options.owner) {
  std::uint32_t flags = SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (owner_.has_value()) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const int width = std::max(options.width, 1);
  const int height = std::max(options.height, 1);
  // A window manager places the window itself, as no position is hinted (see
  // MarkAsMainWindow); without one the window stays where it is made: centred on the work
  // area where it fits, else with its top left corner at the work area's.
  int x = SDL_WINDOWPOS_UNDEFINED;
  int y = SDL_WINDOWPOS_UNDEFINED;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    x = usable.x + std::max((usable.w - width) / 2, 0);
    y = usable.y + std::max((usable.h - height) / 2, 0);
  }
  window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (window_ == nullptr) throw EPlatformError(SdlError("Cannot create a window"));
  id_ = SDL_GetWindowID(window_);
  if (id_ == 0) {
    const std::string message = SdlError("Cannot create a window");
    SDL_DestroyWindow(window_);
    throw EPlatformError(message);
  }
  platform_.desktop().SetTitle(window_, options.title);
  if (owner_.has_value()) {
    SDL_Window* owner = SDL_GetWindowFromID(*owner_);
    if (owner != nullptr) {
      // Where the system can't tie a dialog to its owner the dialog still works as a
      // window of its own, so a failure here is not worth refusing it for.
      SDL_SetWindowModalFor(window_, owner);
    }
    CentreOnOwner();
  }
  MarkWindowKind();
  platform_.AddWindow(id_, window_);
}

SdlWindow::~SdlWindow() {
  platform_.desktop().RemoveWindow(window_,
                                   Gone() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0);
  platform_.RemoveWindow(id_);
  SDL_DestroyWindow(window_);
}

bool SdlWindow::Gone() const { return platform_.WindowGone(id_); }

void SdlWindow::Show() {
  // Showing a window waits for the server to map it, which a destroyed window never is.
  if (Gone()) return;
  const bool was_hidden = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) == 0;
  // A dialog opens over its owner wherever the owner has gone since the dialog was made.
  if (owner_.has_value() && was_hidden) CentreOnOwner();
  // The window manager reads the hints when the window is mapped; SDL may have rewritten
  // them since they were made.
  if (was_hidden) MarkWindowKind();
  SDL_ShowWindow(window_);
  platform_.AccessibleWindowShown(id_, true);
}

void SdlWindow::Hide() {
  // Hiding waits for the server to unmap the window, as showing waits for the map.
  if (!Gone()) SDL_HideWindow(window_);
  platform_.AccessibleWindowShown(id_, false);
}

void SdlWindow::Raise() {
  if (Gone()) return;
  SDL_RaiseWindow(window_);
  // X11 refuses the focus to a window that is not shown. Wayland never gives it on
  // request; there the compositor decides, so a refusal is not a failure of ours.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) SDL_SetWindowInputFocus(window_);
}

void SdlWindow::SetTitle(const std::string& title) {
  if (Gone()) return;
  SDL_SetWindowTitle(window_, title.c_str());
  // SDL's way may set nothing when the process is short of descriptors; the desktop's
  // can't.
  platform_.desktop().SetTitle(window_, title);
}

void SdlWindow::SetIcon(const std::vector<IconImage>& images) {
  if (Gone()) return;
  if (platform_.desktop().SetIcons(window_, images)) return;
  const IconImage* image = ChooseIcon(images, kSingleIconSize);
  if (image == nullptr) return;
  // SDL copies the pixels; the surface only borrows them for the call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(image->pixels.data()), image->width, image->height, 32,
      image->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) throw EPlatformError(SdlError("Cannot set the window's icon"));
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlWindow::SetClientSize(int width, int height) {
  if (Gone()) return;
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) KeepInWorkArea();
}

void SdlWindow::MarkWindowKind() {
  if (owner_.has_value()) {
    platform_.desktop().MarkAsDialog(window_, SDL_GetWindowFromID(*owner_));
  } else {
    platform_.desktop().MarkAsMainWindow(window_);
  }
}

void SdlWindow::KeepInWorkArea() {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect usable{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  const auto [top, left, bottom, right] = FrameOf(window_);
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  // The outer edges, frame included, move only as far as they must; where the window is
  // larger than the work area its top left corner is the work area's.
  const int outer_x = x - left;
  const int outer_y = y - top;
  const int outer_width = width + left + right;
  const int outer_height = height + top + bottom;
  const int new_x = std::max(std::min(outer_x, usable.x + usable.w - outer_width), usable.x);
  const int new_y = std::max(std::min(outer_y, usable.y + usable.h - outer_height), usable.y);
  if (new_x != outer_x || new_y != outer_y)
    SDL_SetWindowPosition(window_, new_x + left, new_y + top);
}

void SdlWindow::GetClientSize(int& width, int& height) const {
  SDL_GetWindowSizeInPixels(window_, &width, &height);
}

void SdlWindow::SetBounds(int x, int y, int width, int height) {
  if (Gone()) return;
  const auto [top, left, bottom, right] = FrameOf(window_);
  SDL_SetWindowPosition(window_, x + left, y + top);
  SetClientSize(width - left - right, height - top - bottom);
}

void SdlWindow::Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) {
  // Nobody sees a destroyed window; drawing it would only earn errors.
  if (Gone()) return;
  // The surface is made anew after each change of size; SDL hands out the current one.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    // SDL has no surface for some visuals (8 bits a pixel, for one); the desktop may
    // draw into them itself.
    if (platform_.desktop().DrawWithoutSurface(window_, pixels, width, height, pitch_bytes)) {
      return;
    }
    throw EPlatformError(SdlError("Cannot draw the window"));
  }
  const int copy_width = std::min(width, surface->w);
  const int copy_height = std::min(height, surface->h);
  if (pixels != nullptr && copy_width > 0 && copy_height > 0) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
      throw EPlatformError(SdlError("Cannot draw the window"));
    }
    int result = 0;
    if (IsCanvasLayout(surface->format->format)) {
      const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
      auto* target = static_cast<std::uint8_t*>(surface->pixels);
      const auto row_bytes = static_cast<std::size_t>(copy_width) * 4;
      for (int y = 0; y < copy_height; ++y) {
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    source + static_cast<std::ptrdiff_t>(y) * pitch_bytes, row_bytes);
      }
    } else {
      result =
          SDL_ConvertPixels(copy_width, copy_height, SDL_PIXELFORMAT_ARGB8888, pixels, pitch_bytes,
                            surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (result != 0) throw EPlatformError(SdlError("Cannot draw the window"));
  }
  if (SDL_UpdateWindowSurface(window_) != 0) {
    throw EPlatformError(SdlError("Cannot draw the window"));
  }
}

std::optional<PixelBuffer> SdlWindow::Pixels() {
  if (Gone()) return std::nullopt;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Without a surface of SDL's, Present draws another way, or reports why it can't.
  if (surface == nullptr) return std::nullopt;
  // A surface that must be locked would have to stay locked while it is drawn into, and
  // one of another layout would need converting: both are left to Present.
  if (SDL_MUSTLOCK(surface) || !IsCanvasLayout(surface->format->format)) return std::nullopt;
  return PixelBuffer{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                     surface->pitch};
}

void SdlWindow::PresentPixels() {
  if (Gone()) return;
  if (SDL_UpdateWindowSurface(window_) != 0) {
    throw EPlatformError(SdlError("Cannot draw the window"));
  }
}

void SdlWindow::SetCursor(Cursor cursor) { platform_.SetCursorShape(cursor); }

void SdlWindow::SetAccessibleRoot(AccessibleObject* root) {
  platform_.SetAccessibleRoot(id_, root);
}

void SdlWindow::NotifyAccessible(const AccessibleEvent& event) {
  platform_.NotifyAccessible(id_, event);
}

void SdlWindow::CentreOnOwner() {
  SDL_Window* owner = owner_.has_value() ? SDL_GetWindowFromID(*owner_) : nullptr;
  if (owner == nullptr) return;
  int owner_x = 0;
  int owner_y = 0;
  int owner_width = 0;
  int owner_height = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(owner, &owner_x, &owner_y);
  SDL_GetWindowSize(owner, &owner_width, &owner_height);
  SDL_GetWindowSize(window_, &width, &height);
  int x = owner_x + (owner_width - width) / 2;
  int y = owner_y + (owner_height - height) / 2;
  // An owner partly off the screen must not take its dialog's buttons with it.
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(owner);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    x = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - width));
    y = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - height));
  }
  SDL_SetWindowPosition(window_, x, y);
}

}  // namespace platform
