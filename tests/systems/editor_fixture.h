// In-process fixture of the editor tests: a clean system (no chosen numbers, no conditions,
// no results), zeroed statistics, a blank screen and a key script as the keyboard. Files
// of the system live in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "charts/stat_list.h"
#include "history/draw_history.h"
#include "history/simulation_record.h"
#include "history/stats_cache.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "processing/analysis_record.h"
#include "processing/params.h"
#include "shell/menu_bar.h"
#include "shell/status_line.h"
#include "systems/condition_editor.h"
#include "systems/numbers_editor.h"
#include "systems/system_files.h"
#include "test_support.h"

namespace editor_test {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ResetShellState();
    shell::SystemName = "TEST";
    platform::ResetMemoryBudget();
    processing::ResetParams(processing::ResetPart::All, 0);
    processing::RecomputeActive();
    systems::ResetSystemState();
    systems::ResetNumbersEditorState();
    systems::ResetConditionEditorState();
    charts::ResetStatList();
    charts::ResetChartState();
    history::ResetStats();
    history::ResetSimulation();
    history::ResetHistoryState();
    history::DrawCount = 10;
    processing::ResetAnalysis();
    systems::Files.Params = dir.File("TEST.DF_");
    systems::Files.Simulation = dir.File("TEST.EM_");
    systems::Files.Columns = dir.File("TEST.SG_");
    systems::Files.Analysis = dir.File("TEST.AN_");
    for (auto& row : platform::Screen().cells)
      for (auto& c : row) c = {' ', 7};
    Keys("");
  }
  void TearDown() override {
    systems::Files = {};
    systems::ResetSystemState();
    processing::ResetParams(processing::ResetPart::All, 0);
    shell::ResetShellState();
    platform::ResetMemoryBudget();
  }

  static void Keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(platform::StartHeadless(script, "2026-01-15 10:00:00", error)) << error;
  }

  // The three result files of the system, written so that their deletion can be seen.
  void WriteResultFiles() {
    for (const std::string* p :
         {&systems::Files.Simulation, &systems::Files.Columns, &systems::Files.Analysis})
      testing_support::WriteFileText(*p, "x");
  }
  static bool Exists(const std::string& p) { return platform::FileExists(p); }

  // Cells x..x+len-1 of row y as UTF-8, every byte as the screen shows it (◄ ▲ ▼ too).
  static std::string Text(int x, int y, int len) {
    std::string out;
    for (int i = 0; i < len; ++i)
      platform::AppendUtf8(out, platform::kCp737ToUnicode[platform::CellAt(x + i, y).ch]);
    return out;
  }
  static int AttrAt(int x, int y) { return platform::CellAt(x, y).attr; }
  static int Ch(int x, int y) { return platform::CellAt(x, y).ch; }

  testing_support::TempDir dir;
};

}  // namespace editor_test
