// The smallest SDL2 program that does what the application does before its first frame:
// opens a 728 x 592 window, fills it with the button-face colour, presents it once, and
// prints how long that took from the start of the process. The application's start-up
// is measured against this.
//
// The start of the process is taken from STARTUP_T0_NS (CLOCK_MONOTONIC nanoseconds, set
// by a launcher just before it executes the program). Without it the program executes
// itself once more with the variable set, so that loading the program and its libraries
// is counted as it is for a program started from a shell.
//
//   bare_window              presents through the window surface (what the application does)
//   bare_window --renderer   presents through SDL's software renderer and a streaming texture

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kWidth = 728;
constexpr int kHeight = 592;
constexpr std::uint32_t kButtonFace = 0xFFF0F0F0;

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int Fail(const char* what) {
  std::fprintf(stderr, "bare_window: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* t0_text = std::getenv("STARTUP_T0_NS");
  if (t0_text == nullptr) {
    std::string t0 = std::to_string(MonotonicNs());
    setenv("STARTUP_T0_NS", t0.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("bare_window: cannot execute itself");
    return 1;
  }
  const std::int64_t t0 = std::strtoll(t0_text, nullptr, 10);
  const bool use_renderer = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
  SDL_Window* window =
      SDL_CreateWindow("bare_window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                       kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  SDL_ShowWindow(window);

  if (use_renderer) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return Fail("SDL_CreateRenderer");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture == nullptr) return Fail("SDL_CreateTexture");
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return Fail("SDL_LockTexture");
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = kButtonFace;
    }
    SDL_UnlockTexture(texture);
    if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) return Fail("SDL_RenderCopy");
    SDL_RenderPresent(renderer);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return Fail("SDL_GetWindowSurface");
    if (SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xF0, 0xF0, 0xF0)) != 0) {
      return Fail("SDL_FillRect");
    }
    if (SDL_UpdateWindowSurface(window) != 0) return Fail("SDL_UpdateWindowSurface");
  }
  const double ms = static_cast<double>(MonotonicNs() - t0) / 1e6;
  std::printf("first frame presented after %.1f ms (%s)\n", ms,
              use_renderer ? "software renderer" : "window surface");
  SDL_Quit();
  return 0;
}
