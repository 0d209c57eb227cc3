// What the platform seam costs on the display at hand: the time from the start of the
// process to the first frame presented through it (measured as bare_window measures its
// own), the cost of presenting a 728 x 592 canvas, and the processor time an idle wait
// takes.
//
//   platform_probe [idle_seconds]    (default 10; 0 leaves the idle wait out)

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "platform/native_platform.h"

namespace {

constexpr int kWidth = 728;
constexpr int kHeight = 592;
constexpr int kPresents = 500;

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // The start of the process, as bare_window takes it.
  const char* t0_text = std::getenv("STARTUP_T0_NS");
  if (t0_text == nullptr) {
    const std::string t0 = std::to_string(MonotonicNs());
    setenv("STARTUP_T0_NS", t0.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("platform_probe: cannot execute itself");
    return 1;
  }
  const std::int64_t t0 = std::strtoll(t0_text, nullptr, 10);
  const int idle_seconds = argc > 1 ? std::atoi(argv[1]) : 10;

  try {
    auto platform = platform::CreateNativePlatform();
    platform::WindowOptions options;
    options.title = "platform_probe";
    options.width = kWidth;
    options.height = kHeight;
    auto window = platform->CreateWindow(options);
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kWidth) * kHeight, 0xFFF0F0F0);
    window->Show();
    window->Present(canvas.data(), kWidth, kHeight, kWidth * 4);
    std::printf("first frame presented after %.1f ms\n",
                static_cast<double>(MonotonicNs() - t0) / 1e6);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPresents; ++i) {
      canvas[static_cast<std::size_t>(i)] ^= 0x00FFFFFF;  // a frame unlike the last
      window->Present(canvas.data(), kWidth, kHeight, kWidth * 4);
    }
    const std::chrono::duration<double, std::milli> presenting =
        std::chrono::steady_clock::now() - start;
    std::printf("present of %d x %d: %.3f ms\n", kWidth, kHeight, presenting.count() / kPresents);

    if (idle_seconds > 0) {
      while (platform->WaitEvent(100)) {
      }
      const double before = ProcessorSeconds();
      const std::uint64_t deadline = platform->NowMs() + 1000ULL * idle_seconds;
      int events = 0;
      while (platform->NowMs() < deadline) {
        if (platform->WaitEvent(static_cast<int>(deadline - platform->NowMs()))) ++events;
      }
      std::printf("idle wait of %d s: %.1f ms of processor time, %d events\n", idle_seconds,
                  (ProcessorSeconds() - before) * 1000, events);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "platform_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
