// Times whole processes: each program named runs once per picture in turn, round after
// round, so that the machine's changing load falls on all of them alike. Prints, per picture,
// each program's median wall time over the rounds with the spread (25th to 75th percentile)
// and its ratio to the first program's median.
//   process_bench ROUNDS PICTURE_DIR PROGRAM...

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `program picture` with its output thrown away; returns its wall time in ms, or a
// negative number when it fails.
double RunOnce(const std::string& program, const std::string& picture) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {program.c_str(), picture.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                 const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const std::size_t low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: process_bench ROUNDS PICTURE_DIR PROGRAM...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::string dir = argv[2];
  const std::vector<std::string> programs(argv + 3, argv + argc);
  std::vector<std::string> pictures;
  if (DIR* folder = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".png") pictures.push_back(name);
    }
    closedir(folder);
  }
  std::sort(pictures.begin(), pictures.end());
  std::printf(
      "\nWhole processes: median wall time in ms [25th-75th percentile] over %d rounds, "
      "(ratio to %s)\n%-16s",
      rounds, BaseName(programs[0]).c_str(), "picture");
  for (const std::string& program : programs) std::printf(" %28s", BaseName(program).c_str());
  std::printf("\n");
  for (const std::string& picture : pictures) {
    const std::string path = dir + "/" + picture;
    std::vector<std::vector<double>> times(programs.size());
    // One warm-up run each puts the files and programs in the page cache.
    for (const std::string& program : programs) {
      if (RunOnce(program, path) < 0) {
        std::fprintf(stderr, "%s failed on %s\n", program.c_str(), path.c_str());
        return 1;
      }
    }
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        // Alternate the order too, so that no program always runs right after another.
        const std::size_t p = round % 2 == 0 ? i : programs.size() - 1 - i;
        times[p].push_back(RunOnce(programs[p], path));
      }
    }
    const double first = Quantile(times[0], 0.5);
    std::printf("%-16s", picture.substr(0, picture.size() - 4).c_str());
    for (const auto& t : times) {
      char cell[64];
      std::snprintf(cell, sizeof(cell), "%.2f [%.2f-%.2f] (%.2f)", Quantile(t, 0.5),
                    Quantile(t, 0.25), Quantile(t, 0.75), Quantile(t, 0.5) / first);
      std::printf(" %28s", cell);
    }
    std::printf("\n");
  }
  return 0;
}
