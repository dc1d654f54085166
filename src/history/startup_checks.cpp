#include "history/startup_checks.h"

#include <string>

#include "history/about_box.h"
#include "history/draw_history.h"
#include "history/stats_cache.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "printing/printer_setup.h"
#include "shell/colours.h"
#include "shell/menu_bar.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/system_files.h"

namespace history {

namespace {

void CheckDiskSpace() {
  if (shell::DiskSpaceClass() == 255)
    shell::ExitProgram(std::string("Δεν υπάρχει αρκετός χώρος στο δίσκο."_cp));
}

}  // namespace

void ShadeScreen() {
  const std::string row(80, static_cast<char>(177));
  const std::uint8_t attr = shell::Attr(shell::LightGray, shell::LightBlue);
  for (int y = 1; y <= 25; ++y) shell::WriteAt(1, y, attr, row);
  shell::SetTextAttr(shell::Attr(shell::LightGray, shell::Black));
}

void StartupChecks() {
  systems::ParamsDirty = false;
  systems::HasAnalysis = false;
  systems::HasSimulation = false;
  ResetHistoryState();

  CheckDiskSpace();

  std::string current = platform::CurrentDir();
  if (current.empty())
    shell::ExitProgram(std::string("Πρόβλημα εύρεσης διαδρομής. "_cp) + std::to_string(3));
  systems::HomeDir = current;
  systems::WorkDir = systems::HomeDir;
  systems::AddBackslash(systems::WorkDir);
  systems::AssignGlobalFiles();

  ReadLatestDraw();
  LoadStatistics();

  // A rebuild of the statistics may have used the last free space.
  CheckDiskSpace();

  printing::LoadPrinterSetup();

  ShadeScreen();
  AboutBox();
}

}  // namespace history
