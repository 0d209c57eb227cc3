// Drawing when memory runs out. This file replaces the global operator new for the whole
// test program so that a test can make one chosen allocation fail; unarmed, it behaves
// like the ordinary one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/exception.h"
#include "graphics/canvas.h"

// The replacements below pair malloc with free, as replacements may; GCC, seeing both
// inlined into a delete expression, takes them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Counts down allocations while armed (>= 0); the one reaching zero fails.
int g_allocations_until_failure = -1;
}  // namespace

void* operator new(std::size_t size) {
  if (g_allocations_until_failure >= 0 && g_allocations_until_failure-- == 0) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace graphics {
namespace {

Bitmap HalfTransparentPicture() {
  Bitmap image;
  image.width = 3;
  image.height = 2;
  image.transparency = Transparency::kBlended;
  for (int i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {200, 100, 50, 128});
  return image;
}

TEST(CanvasMemoryTest, DrawingThatCantGetItsMemoryLeavesTheCanvasUntouched) {
  const Bitmap image = HalfTransparentPicture();
  // The draw needs a column map and a row of stretched pixels; either may fail.
  for (int failing = 0; failing < 2; ++failing) {
    Canvas canvas(8, 8, Rgb(1, 2, 3));
    g_allocations_until_failure = failing;
    EXPECT_THROW(canvas.DrawImage(image, Rect::FromSize(1, 1, 6, 6)), base::EOutOfMemory);
    g_allocations_until_failure = -1;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.Pixel(x, y), Rgb(1, 2, 3));
    }
    // The next paint tries again and succeeds.
    canvas.DrawImage(image, Rect::FromSize(1, 1, 6, 6));
    EXPECT_NE(canvas.Pixel(1, 1), Rgb(1, 2, 3));
  }
}

TEST(CanvasMemoryTest, CanvasWhosePixelsCantBeHadFailsAsOutOfMemory) {
  g_allocations_until_failure = 0;
  EXPECT_THROW(Canvas(100, 100), base::EOutOfMemory);
  g_allocations_until_failure = -1;
  Canvas canvas(4, 4, Rgb(1, 2, 3));
  g_allocations_until_failure = 0;
  EXPECT_THROW(canvas.Resize(50, 50), base::EOutOfMemory);
  g_allocations_until_failure = -1;
  // A failed resize keeps the canvas as it was.
  EXPECT_EQ(canvas.Width(), 4);
  EXPECT_EQ(canvas.Pixel(3, 3), Rgb(1, 2, 3));
}

}  // namespace
}  // namespace graphics
