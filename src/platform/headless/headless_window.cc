/*
 * Implements a headless window that keeps almost nothing itself and forwards each call to its
 * platform by id, so tests read the results through the platform's WindowState. Size changes,
 * showing, hiding, raising and destruction go through the platform's On* hooks, which also queue
 * the matching events. The only data held here is the drawable pixel block. It is remade whenever
 * the platform's size_changes count differs from the count at which the block was last made.
 * Destroying the object marks the state destroyed and removes queued events addressed to it.
 */
#include "platform/headless/headless_window.h"

#include <algorithm>
#include <cstddef>

#include "platform/headless/headless_platform.h"

namespace platform {

// Runs OnDestroy on the platform, so the platform must still exist when the window is destroyed.
HeadlessWindow::~HeadlessWindow() { platform_.OnDestroy(id_); }

void HeadlessWindow::Show() { platform_.OnShow(id_); }

void HeadlessWindow::Hide() { platform_.OnHide(id_); }

void HeadlessWindow::Raise() { platform_.OnRaise(id_); }

void HeadlessWindow::SetTitle(const std::string& title) {
  platform_.MutableWindowState(id_).title = title;
}

void HeadlessWindow::SetIcon(const std::vector<IconImage>& images) {
  platform_.MutableWindowState(id_).icon = images;
}

void HeadlessWindow::SetClientSize(int width, int height) {
  platform_.OnClientSizeSet(id_, width, height);
}

void HeadlessWindow::GetClientSize(int& width, int& height) const {
  const HeadlessWindowState& state = platform_.WindowState(id_);
  width = state.width;
  height = state.height;
}

// The position is stored without any event; only the size goes through OnClientSizeSet and can
// queue kResized.
void HeadlessWindow::SetBounds(int x, int y, int width, int height) {
  HeadlessWindowState& state = platform_.MutableWindowState(id_);
  state.x = x;
  state.y = y;
  platform_.OnClientSizeSet(id_, width, height);
}

void HeadlessWindow::CheckDrawable() const {
  const std::optional<std::uint64_t> limit = platform_.DrawablePixelLimit();
  if (!limit.has_value()) return;
  const HeadlessWindowState& state = platform_.WindowState(id_);
  // The product is taken in 64 bits so that large sizes can't overflow int. Example: with a limit
  // of 1,000,000, a 1280 x 800 area (1,024,000) throws.
  const std::uint64_t area =
      static_cast<std::uint64_t>(state.width) * static_cast<std::uint64_t>(state.height);
  if (area > *limit) throw EPlatformError("Cannot draw the window: Out of memory");
}

void HeadlessWindow::Present(const std::uint32_t* pixels, int width, int height, int pitch_bytes) {
  CheckDrawable();
  HeadlessWindowState& state = platform_.MutableWindowState(id_);
  ++state.frame_count;
  state.frame_width = std::max(width, 0);
  state.frame_height = std::max(height, 0);
  // The frame is cleared and resized first, so a null pixels pointer still counts a frame and
  // leaves it all zeros. A negative width or height gives an empty frame.
  state.frame.assign(
      static_cast<std::size_t>(state.frame_width) * static_cast<std::size_t>(state.frame_height),
      0);
  if (pixels == nullptr) return;
  const auto* source = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < state.frame_height; ++y) {
    // The pitch is in bytes, so rows may carry padding. Example: width 3 with pitch 16 copies 12
    // bytes of each row and skips 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        source + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
    std::copy(row, row + state.frame_width,
              state.frame.begin() + static_cast<std::ptrdiff_t>(y) * state.frame_width);
  }
}

std::optional<PixelBuffer> HeadlessWindow::Pixels() {
  CheckDrawable();
  if (!platform_.WindowsKeepPixels()) return std::nullopt;
  const HeadlessWindowState& state = platform_.WindowState(id_);
  // The count is compared rather than the sizes, so a resize back to the old size still remakes
  // the block.
  if (pixels_made_at_change_ != state.size_changes) {
    // A new block after every change of size, even one back to the size before, as a real
    // window's surface is made anew: nothing drawn survives.
    const int width = std::max(state.width, 0);
    const int height = std::max(state.height, 0);
    std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                               0)
        .swap(pixels_);
    pixels_width_ = width;
    pixels_height_ = height;
    pixels_made_at_change_ = state.size_changes;
  }
  // The pitch is 4 bytes per pixel with no padding, which matches the stride PresentPixels passes.
  return PixelBuffer{pixels_.data(), pixels_width_, pixels_height_, pixels_width_ * 4};
}

void HeadlessWindow::PresentPixels() {
  // Presents the window's own block, so it passes the drawable check again and stores a copy as
  // the frame.
  Present(pixels_.data(), pixels_width_, pixels_height_, pixels_width_ * 4);
}

void HeadlessWindow::SetCursor(Cursor cursor) { platform_.MutableWindowState(id_).cursor = cursor; }

void HeadlessWindow::SetEnabled(bool enabled) {
  platform_.MutableWindowState(id_).enabled = enabled;
}

void HeadlessWindow::SetAccessibleRoot(AccessibleObject* root) {
  HeadlessWindowState& state = platform_.MutableWindowState(id_);
  state.accessible_root = root;
  // Counts every call, even one that sets the same root again or null.
  ++state.accessible_root_changes;
}

void HeadlessWindow::NotifyAccessible(const AccessibleEvent& event) {
  platform_.MutableWindowState(id_).accessible_events.push_back(event);
}

}  // namespace platform
