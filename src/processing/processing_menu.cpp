#include "processing/processing_menu.h"

#include <cstdint>

#include "core/engine.h"
#include "core/params.h"
#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "processing/processing_run.h"
#include "ui/colours.h"
#include "ui/input_field.h"
#include "ui/messages.h"
#include "ui/status_line.h"
#include "ui/text_writer.h"
#include "ui/window_stack.h"

namespace processing {

namespace {

constexpr int kItems = 2;
constexpr int kWidth = 18;
using namespace platform::keys;
constexpr ui::MenuCode kOwnCode = 15;  // Alt-E, this menu's own title
// The panel's place while the menu is open, also its F6 anchor.
constexpr int kPanelX = 19, kPanelY = 17;
constexpr int kDiskFull = 255, kDiskLimited = 0;

// Item i runs in mode i: 1 with display, 2 with archiving.
const ui::MenuItem kMenuItems[kItems] = {
    {"  ΜΕ    Εμφάνιση  "_cp, 2},
    {"  ΜΕ Αρχειοθέτηση "_cp, 5},
};

constexpr std::uint8_t B(std::string_view cp737) {
  return static_cast<std::uint8_t>(cp737[0]);
}
// Greek capital and small, Latin capital and small.
const std::uint8_t kHotKeys[kItems][4] = {
    {B("Μ"_cp), B("μ"_cp), 'M', 'm'},
    {B("Α"_cp), B("α"_cp), 'A', 'a'},
};

bool hookRegistered = false;

int ItemOfHotKey(std::uint8_t key) {
  return ui::MenuHotItem(kHotKeys, kItems, key);
}

class Menu {
 public:
  Menu(int x, int y) : x_(x), y_(y), cursor_(x, y, kMenuItems, kItems, kWidth) {}

  ui::MenuCode Run() {
    if (ui::DrawMenuBox(x_, y_, x_ + 19, y_ + 3, kMenuItems, kItems) != 1) return 0;
    cursor_.Show(ProcessingMenuItem);
    ui::ShowPanel(kPanelX, kPanelY);
    ui::MenuCode code = ui::kMenuClosed;
    if (systems::DiskSpaceClass() == kDiskFull)
      ui::ShowMessage(ui::Msg::DiskFull);  // closes on the next key, which it reads
    else
      code = Loop();
    ui::HidePanel();
    ui::PopWindow(0);
    ui::SetTextAttr(ui::Attr(ui::LightGray, ui::Black));
    ProcessingMenuItem = cursor_.item();
    return code;
  }

 private:
  // Arriving by Up, Down or End (`warns`) on the item that writes the columns warns of a
  // disk that has little room left.
  void Move(int item, bool warns) {
    const bool arrives = warns && item == kItems && cursor_.item() != kItems;
    cursor_.Select(item);
    if (arrives && systems::DiskSpaceClass() == kDiskLimited) ui::ShowMessage(ui::Msg::DiskLimited);
  }

  void StartRun(Engine engine) {
    const int row = y_ + cursor_.item();
    ui::HidePanel();
    RunProcessing(x_ - 20, row + 1, engine);
    ui::SetTextAttr(ui::Attr(ui::LightGray, ui::Black));
    ui::ShowPanel(kPanelX, kPanelY);
  }

  // Answers false when the menu is to close (the disk is full).
  bool Enter() {
    if (systems::DiskSpaceClass() == kDiskFull) {
      ui::ShowMessage(ui::Msg::DiskFull);
      return false;
    }
    processing::Run.mode = cursor_.item() == 2 ? kModeArchive : kModeDisplay;
    switch (CheckProcessable()) {
      case kProcessable:
        StartRun(Engine::Normal);
        break;
      case kTooFewNumbers:
        ui::ShowMessage(ui::Msg::TooFewNumbers);
        break;
      case kIncompleteMethod:
        ui::ShowMessage(ui::Msg::MethodIncomplete);
        break;
      default:  // no active condition: every developed column is accepted
        if (ui::ShowMessage(ui::Msg::NoConditionProcessAnyway) == 1) StartRun(Engine::Fast);
        break;
    }
    return true;
  }

  ui::MenuCode Loop() {
    for (;;) {
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) return ui::kMenuClosed;
      if (key == kEnter) {
        if (!Enter()) return ui::kMenuClosed;
        continue;
      }
      if (key != 0) {
        if (const int hot = ItemOfHotKey(key)) cursor_.Select(hot);
        continue;
      }
      const std::uint8_t scan = platform::ReadKey();
      if (const int to = cursor_.Target(scan)) {
        Move(to, scan != kHome);
        continue;
      }
      if (scan == kF6) {
        ui::TogglePanel(kPanelX, kPanelY);
        continue;
      }
      if (const ui::MenuCode code = ui::MenuNavigationCode(scan); code != 0 && code != kOwnCode)
        return code;
      ui::HandleCommonKey(scan, kPanelX, kPanelY);
    }
  }

  int x_, y_;
  ui::MenuCursor cursor_;
};

}  // namespace

ui::MenuCode ProcessingMenu(int x, int y) {
  if (!hookRegistered) {
    AddParamsResetHook(&ResetProcessingState);
    hookRegistered = true;
  }
  return Menu(x, y).Run();
}

}  // namespace processing
