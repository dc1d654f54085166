#include "app/program_state.h"

#include "app/menu_bar.h"
#include "charts/stat_list.h"
#include "core/analysis_record.h"
#include "core/columns_file.h"
#include "core/draw_history.h"
#include "core/engine.h"
#include "core/params.h"
#include "core/simulation_record.h"
#include "core/stats_cache.h"
#include "core/system_files.h"
#include "history/misc_menu.h"
#include "history/simulator.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "processing/conditions_menu.h"
#include "processing/processing_run.h"
#include "systems/condition_editor.h"
#include "systems/numbers_editor.h"

namespace app {

void ResetProgramState() {
  platform::ResetSettings();
  platform::ResetTermination();
  platform::ResetMemoryBudget();
  ResetShellState();  // the bar, the window stack, the text writer, the status line, the hooks
  systems::ResetSystemFilesState();
  systems::ResetSystemState();
  processing::ResetParams(processing::ResetPart::All, 0);
  systems::ParamsDirty = false;
  processing::ResetAnalysis();
  processing::ResetRunState();
  processing::ResetColumnsWriter();
  processing::ResetProcessingState();
  processing::ResetConditionsMenuState();
  history::ResetHistoryState();
  history::ResetStats();
  history::ResetSimulation();
  history::ResetSimulationFor();
  history::ResetMiscMenu();
  systems::ResetNumbersEditorState();
  systems::ResetConditionEditorState();
  charts::ResetStatList();
  charts::ResetChartState();
}

}  // namespace app
