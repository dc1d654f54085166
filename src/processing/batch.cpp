#include "processing/batch.h"

#include <cstdio>
#include <string>
#include <vector>

#include "history/draw_history.h"
#include "history/stats_cache.h"
#include "platform/clock.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "processing/analysis_record.h"
#include "processing/engine.h"
#include "processing/methods.h"
#include "processing/params.h"
#include "processing/patterns.h"
#include "processing/processing_run.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "systems/home_directory.h"
#include "systems/system_files.h"

namespace processing {

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

int Usage(const char* problem) {
  std::fprintf(stderr,
               "quintara process: %s\n"
               "usage: quintara process [--home DIR] [--archive] SYSTEM\n",
               problem);
  return kUsage;
}

// As the interactive program forms a name: ASCII upper case, at most 8 characters.
std::string SystemNameOf(const std::string& utf8) {
  std::string name = platform::Utf8ToCp737(utf8);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (name.size() > 8) name.resize(8);
  return name;
}

bool NeedsHistory() {
  for (int c = cond::Neighbour1; c <= cond::Neighbour6; ++c)
    if (Active[c]) return true;
  return Active[cond::Repeats] || Active[cond::DelayGroups] || Active[cond::AppearanceGroups];
}

// The latest draw and the per-number statistics, read from the history without dialogs.
bool LoadHistory(std::string& problem) {
  std::vector<history::DrawRecord> draws;
  int r = history::ReadAllDraws(history::HistoryFilePath(), draws);
  if (r != 0 || draws.empty()) {
    problem = "cannot read the draw history " +
              platform::Cp737ToUtf8(history::HistoryFilePath()) + " (error " +
              std::to_string(r != 0 ? r : 100) + ")";
    return false;
  }
  history::DrawCount = static_cast<std::uint16_t>(draws.size() > 65535 ? 65535 : draws.size());
  for (int k = 0; k < 6; ++k) history::LastDraw[k] = draws.back().numbers[k];
  history::BuildStats(draws.data(), draws.size(), history::Stats);
  return true;
}

}  // namespace

int RunBatchCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "process") {
    std::fprintf(stderr, "quintara: unknown command %s\n", args.empty() ? "" : args[0].c_str());
    return kUsage;
  }
  std::string home, system;
  bool archive = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--home") {
      if (i + 1 >= args.size()) return Usage("--home needs a value");
      home = args[++i];
    } else if (a == "--archive") {
      archive = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else if (system.empty()) {
      system = a;
    } else {
      return Usage("only one system may be named");
    }
  }
  if (system.empty()) return Usage("no system named");

  std::string message;
  if (systems::ChooseHomeDirectory(home, message) != 0) {
    std::fprintf(stderr, "quintara process: %s\n", message.c_str());
    return kFailed;
  }
  systems::WorkDir = systems::HomeDir;
  shell::SystemName = SystemNameOf(system);
  systems::FormFileNames();
  const std::string nameUtf8 = platform::Cp737ToUtf8(shell::SystemName);

  std::string paramsPath = SystemFilePath(kParamsExt);
  int r = platform::LoadWholeFile(paramsPath, &Params, sizeof Params);
  if (r != 0) {
    std::fprintf(stderr, "quintara process: cannot read %s (error %d)\n",
                 platform::Cp737ToUtf8(paramsPath).c_str(), r);
    return kFailed;
  }
  if (Params.Method < 1 || Params.Method > kMethodCount) {
    std::fprintf(stderr, "quintara process: %s has no valid method (%d)\n",
                 platform::Cp737ToUtf8(paramsPath).c_str(), Params.Method);
    return kFailed;
  }
  RecomputeActive();
  if (NeedsHistory() && !LoadHistory(message)) {
    std::fprintf(stderr, "quintara process: %s\n", message.c_str());
    return kFailed;
  }

  Engine engine = Engine::Normal;
  switch (CheckProcessable()) {
    case kTooFewNumbers:
      std::fprintf(stderr, "quintara process: %s: fewer than 7 numbers chosen\n",
                   nameUtf8.c_str());
      return kFailed;
    case kIncompleteMethod:
      std::fprintf(stderr, "quintara process: %s: method %s is incomplete\n", nameUtf8.c_str(),
                   std::string(PatternName(Params.Method)).c_str());
      return kFailed;
    case kNoActiveCondition:
      engine = Engine::Fast;  // the interactive program asks first (message 23)
      break;
    default:
      break;
  }

  Run.interactive = false;
  PrepareRun(archive ? kModeArchive : kModeDisplay);
  std::printf("%s: method %s, %d numbers, %d conditions active, %d columns to examine%s\n",
              nameUtf8.c_str(), std::string(PatternName(Params.Method)).c_str(),
              Analysis.ChosenCount, ActiveCount(), Analysis.MethodTotal,
              engine == Engine::Fast ? " (no condition: every column accepted)" : "");
  std::fflush(stdout);

  platform::DateTime start = platform::Now();
  Analysis.StartHour = static_cast<std::uint16_t>(start.hour);
  Analysis.StartMinute = static_cast<std::uint16_t>(start.minute);
  Analysis.StartSecond = static_cast<std::uint16_t>(start.second);
  Analysis.StartHundredths = static_cast<std::uint16_t>(start.hundredths);
  std::uint32_t startTick = platform::Ticks();
  std::uint64_t startMs = platform::MonotonicMs();
  if (engine == Engine::Normal)
    RunNormal(1, 1);
  else
    RunFast(1, 1);
  std::uint64_t elapsedMs = platform::MonotonicMs() - startMs;
  std::int32_t seconds = DurationSeconds(ElapsedTicks(startTick, platform::Ticks()));
  Analysis.DurationHours = static_cast<std::uint16_t>(seconds / 3600);
  Analysis.DurationMinutes = static_cast<std::uint16_t>(seconds % 3600 / 60);
  Analysis.DurationSeconds = static_cast<std::uint16_t>(seconds % 60);
  platform::DateTime end = platform::Now();
  Analysis.EndHour = static_cast<std::uint16_t>(end.hour);
  Analysis.EndMinute = static_cast<std::uint16_t>(end.minute);
  Analysis.EndSecond = static_cast<std::uint16_t>(end.second);
  Analysis.EndHundredths = static_cast<std::uint16_t>(end.hundredths);

  std::printf("counted %d, accepted %d, %.3f s\n", Run.counted, Analysis.AcceptedCount,
              static_cast<double>(elapsedMs) / 1000.0);
  if (Run.abandoned) {
    std::fprintf(stderr, "quintara process: the run was abandoned: cannot write %s (error %d)\n",
                 platform::Cp737ToUtf8(SystemFilePath(kColumnsExt)).c_str(),
                 static_cast<int>(shell::LastError));
    return kFailed;
  }
  if (archive) {
    std::printf("%d proposed columns in %s\n", Analysis.AcceptedCount,
                platform::Cp737ToUtf8(SystemFilePath(kColumnsExt)).c_str());
  } else {
    // As after a run with display: the proposed columns of an earlier run no longer match.
    DeleteResultFile(kColumnsExt);
  }
  r = SaveAnalysisFile();
  if (r != 0) {
    std::fprintf(stderr, "quintara process: cannot write %s (error %d)\n",
                 platform::Cp737ToUtf8(SystemFilePath(kAnalysisExt)).c_str(), r);
    return kFailed;
  }
  std::printf("analysis in %s\n", platform::Cp737ToUtf8(SystemFilePath(kAnalysisExt)).c_str());
  return 0;
}

}  // namespace processing
