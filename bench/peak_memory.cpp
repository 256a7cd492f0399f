// peak_memory.cpp - the peak memory of pictool's commands on pictures of
// lines of growing size: info, trace, and conversion to SVG, PNG and PDF,
// each run as its own process with its output thrown away, its peak
// resident size taken from the kernel when it ends.
//
//   peak_memory [MIB...]     (default: 8 200)
//
// The pictures are the test kit's random pictures of lines. A command whose
// peak stays within twice its peak on the smallest picture and under 64 MiB
// keeps to constant memory, and every command but PDF must: the program
// fails (status 1) when one does not. A PDF grows with the drawing in cairo:
// it runs under a limit of address space and is told as over it when it
// reaches it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "random_picture.h"

namespace {

constexpr double kConstantMiB = 64;
constexpr rlim_t kPdfLimit = rlim_t{4} << 30;

struct Command {
  const char *name;
  std::vector<std::string> args;  // after the program, before the file
  std::vector<std::string> after; // after the file
  bool limited = false;
};

struct Run {
  int status = -1;
  double peakMiB = 0, seconds = 0;
};

// Runs `argv` with its output to /dev/null and, if `limit` is not 0, that
// much address space at most.
Run Spawn(const std::vector<std::string> &args, rlim_t limit) {
  std::vector<char *> argv;
  for (const std::string &a : args) {
    argv.push_back(const_cast<char *>(a.c_str()));
  }
  argv.push_back(nullptr);
  Run run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    return run;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (limit != 0) {
      struct rlimit r = {limit, limit};
      setrlimit(RLIMIT_AS, &r);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024; // KiB on Linux
  return run;
}

bool WritePicture(const std::string &path, size_t bytes) {
  std::vector<uint8_t> picture =
      rorar::test::RandomPicture(rorar::test::Mix::Lines, bytes, 1);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(picture.data()),
            static_cast<std::streamsize>(picture.size()));
  return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char **argv) {
  std::string pictool = RORAR_PICTOOL;
  std::vector<size_t> sizes;
  for (int i = 1; i < argc; i++) {
    sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  }
  if (sizes.empty()) {
    sizes = {8, 200};
  }
  const std::vector<Command> commands = {
      {"info", {"info"}, {}},
      {"trace", {"trace"}, {}},
      {"convert svg", {"convert", "--format", "svg"}, {"-"}},
      {"convert png", {"convert", "--format", "png"}, {"-"}},
      {"convert pdf", {"convert", "--format", "pdf"}, {"-"}, true},
  };
  char name[] = "/tmp/rorar-peak-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    std::perror("mkdtemp");
    return 3;
  }
  std::filesystem::path dir = name;
  // peaks[c][s]: command c on picture s; negative when it failed.
  std::vector<std::vector<double>> peaks(commands.size());
  bool failed = false;
  std::printf("%-12s %9s %10s %9s\n", "command", "picture", "peak", "time");
  for (size_t size : sizes) {
    std::string path = (dir / ("lines-" + std::to_string(size) + ".pic"));
    if (!WritePicture(path, size << 20)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      failed = true;
      break;
    }
    for (size_t c = 0; c < commands.size(); c++) {
      const Command &cmd = commands[c];
      std::vector<std::string> args = {pictool};
      args.insert(args.end(), cmd.args.begin(), cmd.args.end());
      args.push_back(path);
      args.insert(args.end(), cmd.after.begin(), cmd.after.end());
      Run run = Spawn(args, cmd.limited ? kPdfLimit : 0);
      if (run.status == 0) {
        std::printf("%-12s %5zu MiB %6.1f MiB %8.2fs\n", cmd.name, size,
                    run.peakMiB, run.seconds);
        peaks[c].push_back(run.peakMiB);
      } else if (cmd.limited) {
        std::printf("%-12s %5zu MiB  over %llu GiB of address space (status "
                    "%d)\n",
                    cmd.name, size,
                    static_cast<unsigned long long>(kPdfLimit >> 30),
                    run.status);
        peaks[c].push_back(-1);
      } else {
        std::printf("%-12s %5zu MiB  failed with status %d\n", cmd.name, size,
                    run.status);
        peaks[c].push_back(-1);
        failed = true;
      }
      std::fflush(stdout);
    }
    std::filesystem::remove(path);
  }
  std::filesystem::remove_all(dir);
  if (!failed && sizes.size() > 1) {
    std::printf("\npeak on %zu MiB against %zu MiB (constant: within 2x and "
                "under %.0f MiB)\n",
                sizes.back(), sizes.front(), kConstantMiB);
    for (size_t c = 0; c < commands.size(); c++) {
      double small = peaks[c].front(), big = peaks[c].back();
      if (small <= 0 || big <= 0) {
        std::printf("%-12s not measured on every picture\n", commands[c].name);
        continue;
      }
      bool constant = big <= 2 * small && big < kConstantMiB;
      std::printf("%-12s %6.2fx, %6.1f MiB: %s\n", commands[c].name,
                  big / small, big, constant ? "constant" : "grows");
      if (!constant && !commands[c].limited) {
        std::fprintf(stderr, "FAILED %s: its peak grows with the picture\n",
                     commands[c].name);
        failed = true;
      }
    }
  }
  return failed ? 1 : 0;
}
