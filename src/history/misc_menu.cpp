#include "history/misc_menu.h"

#include <cstdint>

#include "core/params.h"
#include "history/column_search.h"
#include "history/history_editor.h"
#include "history/last_run_report.h"
#include "history/simulator.h"
#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "printing/columns_viewer.h"
#include "ui/colours.h"
#include "ui/input_field.h"
#include "ui/status_line.h"
#include "ui/text_writer.h"
#include "ui/window_stack.h"

namespace history {

namespace {

constexpr int kItems = 5;
constexpr int kWidth = 21;
using namespace platform::keys;
// The panel's place while the menu is open, its F6 anchor, and its place while the
// simulator runs.
constexpr int kPanelX = 34, kPanelY = 14;
constexpr int kToggleX = 33, kToggleY = 14;
constexpr int kSimulatorPanelX = 3, kSimulatorPanelY = 2;

const ui::MenuItem kMenuItems[kItems] = {
    {" Αποψη Προτεινομένων "_cp, 2}, {" Τελευταία Επεξε/σία "_cp, 1},
    {" Αναζήτηση   Στηλών  "_cp, 4}, {" Νικήτριες   Στήλες  "_cp, 1},
    {" Εξομοιωτής          "_cp, 1},
};

// The hot keys of each item: Latin capital and small, Greek capital and small.
constexpr std::uint8_t B(std::string_view cp737) {
  return std::uint8_t(cp737[0]);
}
const std::uint8_t kHotKeys[kItems][4] = {
    {'P', 'p', B("Π"_cp), B("π"_cp)}, {'T', 't', B("Τ"_cp), B("τ"_cp)},
    {'Z', 'z', B("Ζ"_cp), B("ζ"_cp)}, {'N', 'n', B("Ν"_cp), B("ν"_cp)},
    {'E', 'e', B("Ε"_cp), B("ε"_cp)},
};

int remembered = 1;
bool hookRegistered = false;

int ItemOfHotKey(std::uint8_t key) {
  return ui::MenuHotItem(kHotKeys, kItems, key);
}

// The Alt keys of the six other menus; the menu's own title letter does nothing here.
ui::MenuCode LeaveCode(std::uint8_t scan) {
  const ui::MenuCode code = ui::MenuNavigationCode(scan);
  return code == 17 ? ui::kMenuClosed : code;
}

class Menu {
 public:
  Menu(int x, int y) : x_(x), y_(y), cursor_(x, y, kMenuItems, kItems, kWidth) {}

  ui::MenuCode Run() {
    if (ui::DrawMenuBox(x_, y_, x_ + 22, y_ + 6, kMenuItems, kItems) != 1) return 0;
    cursor_.Show(remembered);
    if (ui::PanelVisible) ui::ShowPanel(kPanelX, kPanelY);
    const ui::MenuCode code = Loop();
    if (ui::PanelShown()) ui::HidePanel();
    ui::PopWindow(0);
    ui::SetTextAttr(ui::Attr(ui::LightGray, ui::Black));
    remembered = cursor_.item();
    return code;
  }

 private:
  int ItemRow(int item) const { return y_ + item; }

  // Runs the selected item; the menu stays open.
  void Enter() {
    const int below = ItemRow(cursor_.item()) + 1;
    const bool panel = ui::PanelShown();
    switch (cursor_.item()) {
      case 1:
        if (panel) ui::HidePanel();
        printing::ProposedColumnsViewer(3, below);
        break;
      case 2:
        if (panel) ui::HidePanel();
        LastRunReport(10, below);
        break;
      case 3:
        if (panel) ui::HidePanel();
        ColumnSearch(x_ - 2, below);
        break;
      case 4:
        if (panel) ui::HidePanel();
        ui::PointerMark(x_ + 1, ItemRow(cursor_.item()), true);
        WinningColumnsEditor();
        ui::PointerMark(x_ + 1, ItemRow(cursor_.item()), false);
        break;
      case 5:
        if (panel) {
          ui::HidePanel();
          ui::ShowPanel(kSimulatorPanelX, kSimulatorPanelY);
        }
        RunSimulator(x_ - 43, below);
        if (ui::PanelShown()) ui::HidePanel();
        break;
    }
    ui::SetTextAttr(ui::Attr(ui::LightGray, ui::Black));
    if (ui::PanelVisible && !ui::PanelShown()) ui::ShowPanel(kPanelX, kPanelY);
  }

  ui::MenuCode Loop() {
    for (;;) {
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) return ui::kMenuClosed;
      if (key == kEnter) {
        Enter();
        continue;
      }
      if (key != 0) {
        if (int hot = ItemOfHotKey(key)) cursor_.Select(hot);
        continue;
      }
      const std::uint8_t scan = platform::ReadKey();
      if (const int to = cursor_.Target(scan)) {
        cursor_.Select(to);
        continue;
      }
      if (scan == kF6) {
        ui::TogglePanel(kToggleX, kToggleY);
        continue;
      }
      if (ui::MenuCode code = LeaveCode(scan); code != 0) return code;
      ui::HandleCommonKey(scan, kPanelX, kPanelY);
    }
  }

  int x_, y_;
  ui::MenuCursor cursor_;
};

}  // namespace

int MiscMenuItem() {
  return remembered;
}
void ResetMiscMenu() {
  remembered = 1;
}

ui::MenuCode MiscMenu(int x, int y) {
  if (!hookRegistered) {
    processing::AddParamsResetHook(&ResetMiscMenu);
    hookRegistered = true;
  }
  return Menu(x, y).Run();
}

}  // namespace history
