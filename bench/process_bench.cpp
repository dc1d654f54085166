// Processing speed: full development of all 49 numbers (13,983,816 columns) through a typical
// chain of conditions, with display and with archiving, and FAST mode.
//
//   process_bench [DIR] [--write-system]
//
// DIR (default: a fresh directory under /tmp) receives BENCH.SG_, BENCH.AN_ and, with
// --write-system, BENCH.DF_ holding the benchmark's parameters for the batch command.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "history/draw_history.h"
#include "platform/files.h"
#include "processing/analysis_record.h"
#include "processing/columns_file.h"
#include "processing/conditions.h"
#include "processing/engine.h"
#include "processing/methods.h"
#include "processing/params.h"
#include "processing/processing_run.h"
#include "shell/menu_bar.h"
#include "systems/system_files.h"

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

// A chain a player would build: the position and distance windows, the sums, the counts,
// and the usual group patterns.
void TypicalSystem() {
  ResetParams(ResetPart::All);
  for (int n = 1; n <= 49; ++n) {
    Params.Chosen[n - 1] = 1;
    for (int m = 1; m <= 10; ++m) Params.MethodGroups[n - 1][m - 1] = 1;
  }
  Params.Method = kFullDevelopment;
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

double Time(const char* label, int mode, Engine engine) {
  auto t0 = std::chrono::steady_clock::now();
  PrepareRun(mode);
  if (engine == Engine::Normal)
    RunNormal(1, 1);
  else
    RunFast(1, 1);
  auto t1 = std::chrono::steady_clock::now();
  double s = std::chrono::duration<double>(t1 - t0).count();
  std::printf("%-34s %9.3f s  counted %9d  accepted %9d  %6.1f ns/column%s\n", label, s,
              Run.counted, Analysis.AcceptedCount, s * 1e9 / (Run.counted ? Run.counted : 1),
              Run.abandoned ? "  ABANDONED" : "");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool writeSystem = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write-system") == 0)
      writeSystem = true;
    else
      dir = argv[i];
  }
  if (dir.empty()) dir = (std::filesystem::temp_directory_path() / "quintara-bench").string();
  std::filesystem::create_directories(dir);
  if (dir.back() != '/') dir += '/';
  systems::WorkDir = dir;
  shell::SystemName = "BENCH";
  systems::FormFileNames();
  history::LastDraw = {4, 11, 23, 30, 38, 45};
  Run.interactive = false;

  TypicalSystem();
  std::printf("full development of 49 numbers, %d conditions active, %d columns\n", ActiveCount(),
              ColumnTotal(kFullDevelopment));
  Time("NORMAL, with display", kModeDisplay, Engine::Normal);
  Time("NORMAL, with archiving", kModeArchive, Engine::Normal);
  std::uint64_t size = 0;
  platform::FileSizeOf(ColumnsFilePath(), size);
  std::printf("  %s: %llu bytes\n", ColumnsFilePath().c_str(),
              static_cast<unsigned long long>(size));

  // Every condition on and every value allowed: the longest chain, every column accepted.
  ResetParams(ResetPart::Conditions, 1);
  for (int n = 1; n <= 49; ++n) Params.Chosen[n - 1] = 1;
  Time("NORMAL, all 53 conditions, display", kModeDisplay, Engine::Normal);

  ResetParams(ResetPart::Conditions, 0);
  Time("FAST, with display", kModeDisplay, Engine::Fast);
  Time("FAST, with archiving", kModeArchive, Engine::Fast);
  platform::FileSizeOf(ColumnsFilePath(), size);
  std::printf("  %s: %llu bytes\n", ColumnsFilePath().c_str(),
              static_cast<unsigned long long>(size));

  if (writeSystem) {
    TypicalSystem();
    std::string path = SystemFilePath(kParamsExt);
    if (platform::SaveWholeFile(path, &Params, sizeof Params) != 0) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}
