// Processing speed: full development of all 49 numbers (13,983,816 columns) through a typical
// chain of conditions, through every condition, and in FAST mode; and the systems of the
// batch-command workloads (bench/workloads.sh).
//
//   process_bench [DIR] [--write-system] [--only CASE] [--repeat N]
//       Runs the engine in this process (threads as QUINTARA_THREADS says, default every
//       core); DIR (default: a fresh directory under /tmp) receives BENCH.SG_ and, with
//       --write-system, BENCH.DF_ holding the typical system. --only runs one case (typical,
//       typical-archive, all, all-archive, fast, fast-archive), --repeat N times, and prints
//       the fastest.
//   process_bench --write-workloads HOME
//       Writes a history file and the systems W1..W4 into HOME:
//         W1  49 numbers, "6", every condition with every value allowed (run with --archive)
//         W2  49 numbers, "6", no condition: FAST (--archive)
//         W3  49 numbers, "6", twelve conditions that cut most columns (display)
//         W4  30 numbers, "321" in groups of 15, 10 and 5, every condition and value
//             (--archive)
//   process_bench --time COMMAND [ARGS...]
//       Runs the command and prints its wall time in seconds and its peak resident set in
//       KiB ("0.123 45678"); the command's own output goes to /dev/null.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/analysis_record.h"
#include "core/columns_file.h"
#include "core/conditions.h"
#include "core/draw_history.h"
#include "core/engine.h"
#include "core/methods.h"
#include "core/params.h"
#include "core/system_files.h"
#include "platform/files.h"
#include "processing/processing_run.h"
#include "ui/menu.h"

using namespace processing;

namespace {

void AllowRange(int c, int fromValue, int toValue) {
  for (int v = FirstValueIndex(c); v <= LastValueIndex(c); ++v) {
    int natural = NaturalValue(c, v);
    if (natural >= fromValue && natural <= toValue) AllowedFlagRef(Params, c, v) = 1;
  }
}
void AllowPatterns(int c, std::initializer_list<int> patterns) {
  for (int m : patterns) {
    int v = IndexOfPattern(c, m);
    if (v != 0) AllowedFlagRef(Params, c, v) = 1;
  }
}

void ChooseAll49() {
  ResetParams(ResetPart::All);
  for (int n = 1; n <= 49; ++n) {
    Params.Chosen[n - 1] = 1;
    for (int m = 1; m <= 10; ++m) Params.MethodGroups[n - 1][m - 1] = 1;
  }
  Params.Method = kFullDevelopment;
}

// A chain a player would build: the position and distance windows, the sums, the counts,
// and the usual group patterns.
void TypicalSystem() {
  ChooseAll49();
  AllowRange(cond::BasePos1, 1, 20);
  AllowRange(cond::BasePos6, 30, 49);
  AllowRange(cond::Dist12, 1, 20);
  AllowRange(cond::Dist56, 1, 20);
  AllowRange(cond::SumTop3, 20, 90);
  AllowRange(cond::SumBottom3, 60, 140);
  AllowRange(cond::SumColumn, 110, 190);
  AllowRange(cond::Small, 2, 4);
  AllowRange(cond::Odd, 2, 4);
  AllowRange(cond::OddEvenAlternation, 2, 5);
  AllowRange(cond::Repeats, 0, 2);
  AllowPatterns(cond::Consecutive, {1, 2, 3});
  AllowPatterns(cond::Tens, {2, 3, 5, 6});
  AllowPatterns(cond::Sixes, {1, 2, 3, 5});
  AllowPatterns(cond::Endings, {1, 2, 3});
  RecomputeActive();
}

// Every condition on and every value allowed: the longest chain, every column accepted.
void EverythingSystem() {
  ChooseAll49();
  ResetParams(ResetPart::Conditions, 1);
  RecomputeActive();
}

void FastSystem() {
  ChooseAll49();
  RecomputeActive();
}

// Twelve conditions, most columns cut (a few per cent accepted).
void CuttingSystem() {
  ChooseAll49();
  AllowRange(cond::BasePos1, 1, 12);
  AllowRange(cond::BasePos6, 36, 49);
  AllowRange(cond::Dist12, 1, 12);
  AllowRange(cond::SumColumn, 125, 175);
  AllowRange(cond::Small, 2, 4);
  AllowRange(cond::Odd, 2, 4);
  AllowRange(cond::OddEvenAlternation, 2, 4);
  AllowRange(cond::Repeats, 0, 1);
  AllowPatterns(cond::Consecutive, {1, 2});
  AllowPatterns(cond::Tens, {2, 3, 5});
  AllowPatterns(cond::Sixes, {1, 2, 3});
  AllowPatterns(cond::Endings, {1, 2});
  RecomputeActive();
}

// "321" over 1..30: groups 1..15, 16..25, 26..30; every condition and value.
void GroupedSystem() {
  ResetParams(ResetPart::All);
  for (int n = 1; n <= 30; ++n) {
    Params.Chosen[n - 1] = 1;
    for (int m = 1; m <= 10; ++m) Params.MethodGroups[n - 1][m - 1] = 1;
    Params.MethodGroups[n - 1][6 - 1] = static_cast<std::uint8_t>(n <= 15 ? 1 : n <= 25 ? 2 : 3);
  }
  Params.Method = 6;
  ResetParams(ResetPart::Conditions, 1);
  RecomputeActive();
}

double Time(const char* label, int mode, int repeat) {
  const Engine engine = ActiveCount() == 0 ? Engine::Fast : Engine::Normal;
  double best = 1e9;
  for (int i = 0; i < repeat; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    PrepareRun(mode);
    if (engine == Engine::Normal)
      RunNormal(1, 1);
    else
      RunFast(1, 1);
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  std::printf("%-34s %9.3f s  counted %9d  accepted %9d  %6.1f ns/column%s\n", label, best,
              Run.counted, Analysis.AcceptedCount, best * 1e9 / (Run.counted ? Run.counted : 1),
              Run.abandoned ? "  ABANDONED" : "");
  return best;
}

int SaveSystem(const std::string& name) {
  systems::SystemName = name;
  systems::FormFileNames();
  std::string path = SystemFilePath(kParamsExt);
  if (platform::SaveWholeFile(path, &Params, sizeof Params) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

// A history of 800 pseudo-random draws, one a week from 1995 on.
int WriteHistory(const std::string& home) {
  std::mt19937 rng(649);
  std::vector<history::DrawRecord> draws;
  std::vector<int> pool;
  for (int n = 1; n <= 49; ++n) pool.push_back(n);
  for (int i = 0; i < 800; ++i) {
    std::shuffle(pool.begin(), pool.end(), rng);
    history::DrawRecord d{};
    for (int k = 0; k < 6; ++k) d.numbers[k] = static_cast<std::uint8_t>(pool[k]);
    history::SortNumbers(d);
    d.day = static_cast<std::uint8_t>(1 + i % 28);
    d.month = static_cast<std::uint8_t>(1 + i / 28 % 12);
    d.year = static_cast<std::uint8_t>(1995 - history::kYearBase + i / 52);
    draws.push_back(d);
  }
  std::string path = home + std::string(history::kHistoryFileName);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr ||
      std::fwrite(draws.data(), sizeof(history::DrawRecord), draws.size(), f) != draws.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (f != nullptr) std::fclose(f);
    return 1;
  }
  std::fclose(f);
  return 0;
}

int WriteWorkloads(std::string home) {
  std::filesystem::create_directories(home);
  if (home.back() != '/') home += '/';
  systems::WorkDir = home;
  if (WriteHistory(home) != 0) return 1;
  EverythingSystem();
  if (SaveSystem("W1") != 0) return 1;
  FastSystem();
  if (SaveSystem("W2") != 0) return 1;
  CuttingSystem();
  if (SaveSystem("W3") != 0) return 1;
  GroupedSystem();
  if (SaveSystem("W4") != 0) return 1;
  std::printf("wrote the history and W1..W4 in %s\n", home.c_str());
  return 0;
}

int TimeCommand(char** argv) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) < 0) {
    std::perror("wait4");
    return 1;
  }
  auto t1 = std::chrono::steady_clock::now();
  std::printf("%.4f %ld\n", std::chrono::duration<double>(t1 - t0).count(), usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, only;
  bool writeSystem = false;
  int repeat = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) return TimeCommand(argv + i + 1);
    if (std::strcmp(argv[i], "--write-workloads") == 0 && i + 1 < argc)
      return WriteWorkloads(argv[i + 1]);
    if (std::strcmp(argv[i], "--write-system") == 0)
      writeSystem = true;
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
      only = argv[++i];
    else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else
      dir = argv[i];
  }
  if (dir.empty()) dir = (std::filesystem::temp_directory_path() / "quintara-bench").string();
  std::filesystem::create_directories(dir);
  if (dir.back() != '/') dir += '/';
  systems::WorkDir = dir;
  systems::SystemName = "BENCH";
  systems::FormFileNames();
  history::LastDraw = {4, 11, 23, 30, 38, 45};
  Run.interactive = false;

  struct Case {
    const char* key;
    const char* label;
    void (*system)();
    int mode;
  };
  const Case cases[] = {
      {"typical", "NORMAL, typical chain, display", TypicalSystem, kModeDisplay},
      {"typical-archive", "NORMAL, typical chain, archiving", TypicalSystem, kModeArchive},
      {"all", "NORMAL, all 53 conditions, display", EverythingSystem, kModeDisplay},
      {"all-archive", "NORMAL, all 53, archiving", EverythingSystem, kModeArchive},
      {"fast", "FAST, with display", FastSystem, kModeDisplay},
      {"fast-archive", "FAST, with archiving", FastSystem, kModeArchive},
  };
  std::printf("full development of 49 numbers, %d columns\n", ColumnTotal(kFullDevelopment));
  for (const Case& c : cases) {
    if (!only.empty() && only != c.key) continue;
    c.system();
    Time(c.label, c.mode, repeat);
    if (c.mode == kModeArchive) {
      std::uint64_t size = 0;
      platform::FileSizeOf(ColumnsFilePath(), size);
      std::printf("  %s: %llu bytes\n", ColumnsFilePath().c_str(),
                  static_cast<unsigned long long>(size));
    }
  }

  if (writeSystem) {
    TypicalSystem();
    if (SaveSystem("BENCH") != 0) return 1;
    std::printf("wrote %s\n", SystemFilePath(kParamsExt).c_str());
  }
  return 0;
}
