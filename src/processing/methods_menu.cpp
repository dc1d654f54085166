#include "processing/methods_menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/methods.h"
#include "core/params.h"
#include "core/patterns.h"
#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "processing/method_choice.h"
#include "processing/method_editor.h"
#include "ui/colours.h"
#include "ui/input_field.h"
#include "ui/messages.h"
#include "ui/status_line.h"
#include "ui/text_writer.h"
#include "ui/window_stack.h"

namespace processing {

namespace {

constexpr int kItems = kMethodCount;
constexpr int kItemWidth = 9;
constexpr int kCheckOffset = 9;  // the "√" column, from the menu's x
using namespace platform::keys;
constexpr int kOwnMenuCode = 13;  // Alt-M: this menu's own title
constexpr int kPanelX = 34, kPanelY = 4;
constexpr int kMinimumChosen = 7;

int remembered = 1;
bool hookRegistered = false;

void ResetMethodsMenu() {
  remembered = 1;
}

// " " + the pattern name, blanks up to the item's width; the items carry no hot letter.
const std::array<std::string, kItems>& ItemTexts() {
  static const std::array<std::string, kItems> texts = [] {
    std::array<std::string, kItems> t;
    for (int i = 1; i <= kItems; ++i) {
      std::string s = " ";
      s += PatternName(i);
      s.resize(kItemWidth, ' ');
      t[i - 1] = s;
    }
    return t;
  }();
  return texts;
}

const std::array<ui::MenuItem, kItems>& Items() {
  static const std::array<ui::MenuItem, kItems> items = [] {
    std::array<ui::MenuItem, kItems> t;
    for (int i = 0; i < kItems; ++i) t[i] = {ItemTexts()[i], -1};
    return t;
  }();
  return items;
}

class Menu {
 public:
  Menu(int x, int y) : x_(x), y_(y), cursor_(x, y, Items().data(), kItems, kItemWidth) {}

  ui::MenuCode Run() {
    if (ui::DrawMenuBox(x_, y_, x_ + 10, y_ + 12, Items().data(), kItems) < 0) return 0;
    Checks();
    cursor_.Show(remembered);
    ui::ShowPanel(kPanelX, kPanelY);
    const ui::MenuCode code = Loop();
    ui::HidePanel();
    ui::PopWindow(0);
    ui::SetTextAttr(ui::Attr(ui::LightGray, ui::Black));
    remembered = cursor_.item();
    return code;
  }

 private:
  // "√" on the current method's row, a blank on the others; the attributes stay.
  void Checks() {
    for (int i = 1; i <= kItems; ++i)
      ui::WriteCharsAt(x_ + kCheckOffset, y_ + i,
                       i == Params.Method ? "√"_cp : std::string_view(" "));
  }

  void Enter() {
    if (cursor_.item() == kFullDevelopment) {
      if (Params.Method != kFullDevelopment) SelectMethod(kFullDevelopment);
    } else if (ChosenCount() < kMinimumChosen) {
      ui::ShowMessage(ui::Msg::TooFewNumbers);
    } else {
      ui::HidePanel();
      MethodEditor(cursor_.item());
      ui::ShowPanel(kPanelX, kPanelY);
    }
    Checks();
  }

  ui::MenuCode Loop() {
    for (;;) {
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) return ui::kMenuClosed;
      if (key == kEnter) {
        Enter();
        continue;
      }
      if (key != 0) continue;
      const std::uint8_t scan = platform::ReadKey();
      if (const int to = cursor_.Target(scan)) {
        cursor_.Select(to);
        continue;
      }
      if (scan == kF6) {
        ui::TogglePanel(kPanelX, kPanelY);
        continue;
      }
      const ui::MenuCode code = ui::MenuNavigationCode(scan);
      if (code != 0 && code != kOwnMenuCode) return code;
      ui::HandleCommonKey(scan, kPanelX, kPanelY);
    }
  }

  int x_, y_;
  ui::MenuCursor cursor_;
};

}  // namespace

int MethodsMenuItem() {
  return remembered;
}

ui::MenuCode MethodsMenu(int x, int y) {
  if (!hookRegistered) {
    AddParamsResetHook(&ResetMethodsMenu);
    hookRegistered = true;
  }
  return Menu(x, y).Run();
}

}  // namespace processing
