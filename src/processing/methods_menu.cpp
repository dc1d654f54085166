#include "processing/methods_menu.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "processing/method_editor.h"
#include "processing/methods.h"
#include "processing/params.h"
#include "processing/patterns.h"
#include "shell/colours.h"
#include "shell/input_field.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"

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

const std::array<shell::MenuItem, kItems>& Items() {
  static const std::array<shell::MenuItem, kItems> items = [] {
    std::array<shell::MenuItem, kItems> t;
    for (int i = 0; i < kItems; ++i) t[i] = {ItemTexts()[i], -1};
    return t;
  }();
  return items;
}

class Menu {
 public:
  Menu(int x, int y) : x_(x), y_(y) {}

  shell::MenuCode Run() {
    if (shell::DrawMenuBox(x_, y_, x_ + 10, y_ + 12, Items().data(), kItems) < 0) return 0;
    item_ = remembered >= 1 && remembered <= kItems ? remembered : 1;
    Checks();
    Paint(item_, true);
    shell::ShowPanel(kPanelX, kPanelY);
    const shell::MenuCode code = Loop();
    shell::HidePanel();
    shell::PopWindow(0);
    shell::SetTextAttr(shell::Attr(shell::LightGray, shell::Black));
    remembered = item_;
    return code;
  }

 private:
  void Paint(int item, bool highlighted) {
    shell::PaintMenuItem(x_, y_, Items()[item - 1], item - 1, kItemWidth, highlighted);
  }

  void Select(int item) {
    if (item == item_) return;
    Paint(item_, false);
    item_ = item;
    Paint(item_, true);
  }

  // "√" on the current method's row, a blank on the others; the attributes stay.
  void Checks() {
    for (int i = 1; i <= kItems; ++i)
      shell::WriteCharsAt(x_ + kCheckOffset, y_ + i,
                          i == Params.Method ? "√"_cp : std::string_view(" "));
  }

  void Enter() {
    if (item_ == kFullDevelopment) {
      if (Params.Method != kFullDevelopment) SelectMethod(kFullDevelopment);
    } else if (ChosenCount() < kMinimumChosen) {
      shell::ShowMessage(21);
    } else {
      shell::HidePanel();
      MethodEditor(item_);
      shell::ShowPanel(kPanelX, kPanelY);
    }
    Checks();
  }

  shell::MenuCode Loop() {
    for (;;) {
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) return shell::kMenuClosed;
      if (key == kEnter) {
        Enter();
        continue;
      }
      if (key != 0) continue;
      const std::uint8_t scan = platform::ReadKey();
      switch (scan) {
        case kDown:
          Select(item_ == kItems ? 1 : item_ + 1);
          continue;
        case kUp:
          Select(item_ == 1 ? kItems : item_ - 1);
          continue;
        case kHome:
          Select(1);
          continue;
        case kEnd:
          Select(kItems);
          continue;
        case kF6:
          shell::TogglePanel(kPanelX, kPanelY);
          continue;
        default:
          break;
      }
      const shell::MenuCode code = shell::MenuNavigationCode(scan);
      if (code != 0 && code != kOwnMenuCode) return code;
      shell::HandleCommonKey(scan, kPanelX, kPanelY);
    }
  }

  int x_, y_;
  int item_ = 1;
};

}  // namespace

int MethodsMenuItem() {
  return remembered;
}

shell::MenuCode MethodsMenu(int x, int y) {
  if (!hookRegistered) {
    AddParamsResetHook(&ResetMethodsMenu);
    hookRegistered = true;
  }
  return Menu(x, y).Run();
}

}  // namespace processing
