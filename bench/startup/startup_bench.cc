// Start-up benchmark: the time from the start of a process to its first presented frame,
// and its peak memory by then, for the application beside a bare SDL2 program that opens
// a window of the same size and presents one frame. Each program runs many times,
// alternating, under the same preloaded probe; the table gives medians and ratios.
//
//   startup_bench PROBE.so RUNS PROGRAM... (the first program is the baseline)
// Needs a display (DISPLAY); run it under Xvfb.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  double ms;
  double kb;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool RunOnce(const std::string& probe, const std::string& program, Sample& sample) {
  const std::string report = "/tmp/startup_bench_report_" + std::to_string(getpid());
  std::remove(report.c_str());
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::string t0 =
      std::to_string(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("LD_PRELOAD", probe.c_str(), 1);
    setenv("STARTUP_T0_NS", t0.c_str(), 1);
    setenv("STARTUP_REPORT", report.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(report);
  return static_cast<bool>(in >> sample.ms >> sample.kb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bench PROBE.so RUNS BASELINE PROGRAM...\n");
    return 2;
  }
  const std::string probe = argv[1];
  const int runs = std::atoi(argv[2]);
  std::vector<std::string> programs(argv + 3, argv + argc);
  std::vector<std::vector<double>> ms(programs.size()), kb(programs.size());
  for (int r = 0; r < runs; ++r) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Sample s{};
      if (!RunOnce(probe, programs[p], s)) {
        std::fprintf(stderr, "startup_bench: %s presented no frame\n", programs[p].c_str());
        return 1;
      }
      ms[p].push_back(s.ms);
      kb[p].push_back(s.kb);
    }
  }
  std::printf("%-40s %12s %10s %12s %10s\n", "program (median of runs)", "first frame", "ratio",
              "peak memory", "ratio");
  const double base_ms = Median(ms[0]), base_kb = Median(kb[0]);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const std::string name = programs[p].substr(programs[p].rfind('/') + 1);
    std::printf("%-40s %9.1f ms %9.2fx %9.1f MB %9.2fx\n", name.c_str(), Median(ms[p]),
                Median(ms[p]) / base_ms, Median(kb[p]) / 1024, Median(kb[p]) / base_kb);
  }
  return 0;
}
