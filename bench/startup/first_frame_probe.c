/* Preloaded into a program under measurement: when the program presents its first frame
 * through SDL, this records the time since STARTUP_T0_NS (CLOCK_MONOTONIC nanoseconds, set
 * by the launcher just before it executed the program) and the peak resident memory so
 * far, writes "MILLISECONDS KILOBYTES" to the file named by STARTUP_REPORT, and ends the
 * process. The same probe measures every program, so they are timed alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Rect SDL_Rect;

static long PeakKilobytes(void) {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  long kb = -1;
  while (f && fgets(line, sizeof line, f)) {
    if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
  }
  if (f) fclose(f);
  return kb;
}

static void Report(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* t0 = getenv("STARTUP_T0_NS");
  const char* out = getenv("STARTUP_REPORT");
  double ms = t0 ? ((double)ts.tv_sec * 1e9 + ts.tv_nsec - atof(t0)) / 1e6 : -1;
  FILE* f = out ? fopen(out, "w") : stderr;
  if (f) {
    fprintf(f, "%.3f %ld\n", ms, PeakKilobytes());
    if (f != stderr) fclose(f);
  }
  _exit(0);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  int (*real)(SDL_Window*);
  *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  real(window);
  Report();
  return 0;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  int (*real)(SDL_Window*, const SDL_Rect*, int);
  *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  real(window, rects, n);
  Report();
  return 0;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  void (*real)(SDL_Renderer*);
  *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  Report();
}
