#include "app/program_state.h"

#include "app/menu_bar.h"
#include "charts/stat_list.h"
#include "core/analysis_record.h"
#include "core/columns_file.h"
#include "core/draw_history.h"
#include "core/engine.h"
#include "core/params.h"
#include "core/printer_ports.h"
#include "core/printer_setup.h"
#include "core/simulation_record.h"
#include "core/stats_cache.h"
#include "core/system_files.h"
#include "history/misc_menu.h"
#include "history/simulator.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "printing/print_menu.h"
#include "processing/conditions_menu.h"
#include "processing/processing_run.h"
#include "systems/condition_editor.h"
#include "systems/numbers_editor.h"

namespace app {

void ResetProgramState() {
  printing::EndAllPrintouts();
  platform::EndPrinterJobs();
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
  printing::ResetPrintMenu();
  printing::DefaultPrinterSetup();
  systems::ResetNumbersEditorState();
  systems::ResetConditionEditorState();
  charts::ResetStatList();
  charts::ResetChartState();
  // The graphics library closed and registered, as after start-up.
  platform::graphics::ResetGraphics();
  (void)platform::graphics::RegisterDriver();
  (void)platform::graphics::RegisterSmallFont();
}

}  // namespace app
