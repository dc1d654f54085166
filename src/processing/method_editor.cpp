#include "processing/method_editor.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "processing/methods.h"
#include "processing/params.h"
#include "processing/patterns.h"
#include "shell/colours.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/system_files.h"

namespace processing {

namespace {

constexpr int kWindowLeft = 5, kWindowTop = 3, kWindowRight = 75, kWindowBottom = 17;
constexpr int kUpperMarkRow = 4, kLabelRow = 5, kFirstGridRow = 6, kLowerMarkRow = 13;
constexpr int kGroupRow = 14, kColumnsRow = 15;
constexpr int kReportLabelX = 7, kReportX = 17;

using namespace platform::keys;

// The marks around the current number and the frame's side that the leftmost one covers.
constexpr char kMarkRight = 16, kMarkLeft = 17, kMarkDown = 31, kMarkUp = 30;
constexpr char kFrameSide = static_cast<char>(179);
// Group g is shown as the g-th Greek small letter, α (152) to ζ (157).
constexpr std::uint8_t kFirstGroupLetter = 152;

std::uint8_t WindowAttr() {
  return shell::Attr(shell::Blue, shell::LightGray);
}
std::uint8_t ChosenAttr() {
  return shell::Attr(shell::Blue, shell::White);
}
std::uint8_t FreeAttr() {
  return shell::Attr(shell::Blue, shell::LightGray);
}
std::uint8_t LetterAttr() {
  return shell::Attr(shell::Blue, shell::LightGreen);
}
std::uint8_t DotAttr() {
  return shell::Attr(shell::Blue, shell::LightGray);
}
std::uint8_t MarkAttr() {
  return shell::Attr(shell::Blue, shell::Yellow);
}
std::uint8_t LabelAttr() {
  return shell::Attr(shell::Blue, shell::LightCyan);
}
std::uint8_t ValueAttr() {
  return shell::Attr(shell::Blue, shell::White);
}
std::uint8_t WarningAttr() {
  return shell::Attr(shell::Blue, shell::LightRed);
}

int GridColumnOf(int n) {
  return (n - 1) / 7 + 1;
}
int GridRowOf(int n) {
  return (n - 1) % 7 + 1;
}
int NumberAt(int column, int row) {
  return 7 * (column - 1) + row;
}
int ColumnX(int column) {
  return 6 + 10 * (column - 1);
}

std::string GroupLetter(int g) {
  return std::string(1, static_cast<char>(kFirstGroupLetter + g - 1));
}

class Editor {
 public:
  explicit Editor(int m) : m_(m), parts_(PatternParts(m)) {}

  bool Run() {
    if (shell::PushWindow(kWindowLeft, kWindowTop, kWindowRight + 2, kWindowBottom + 1) < 0)
      return false;
    shell::DrawShadow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
    shell::SetTextAttr(WindowAttr());
    shell::DrawFrame(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, 3);
    for (int c = 1; c <= 7; ++c)
      shell::WriteAt(ColumnX(c) + 2, kLabelRow, LabelAttr(), PatternName(m_));
    for (int n = 1; n <= 49; ++n) DrawNumber(n);
    shell::WriteAt(kReportLabelX, kGroupRow, FreeAttr(), "Γκρούπ:   "_cp);
    shell::WriteAt(kReportLabelX, kColumnsRow, FreeAttr(), "Στήλες:   "_cp);
    DrawReports();
    Marks(true);
    Loop();
    shell::PopWindow(0);
    shell::SetTextAttr(shell::Attr(shell::LightGray, shell::Black));
    // Re-selecting the current method unchanged would only ask to drop the stored results.
    if (changed_ || Params.Method != m_) SelectMethod(m_);
    return changed_;
  }

 private:
  int Group(int n) const { return GroupOf(n, m_); }

  void DrawNumber(int n) {
    const int x = ColumnX(GridColumnOf(n));
    const int y = kFirstGridRow + GridRowOf(n) - 1;
    char text[3];
    std::snprintf(text, sizeof text, "%2d", n);
    const bool chosen = IsChosen(n);
    shell::WriteAt(x, y, chosen ? ChosenAttr() : FreeAttr(), text);
    for (int g = 1; g <= parts_; ++g) {
      if (!chosen)
        shell::WriteAt(x + 1 + g, y, FreeAttr(), " ");
      else if (Group(n) == g)
        shell::WriteAt(x + 1 + g, y, LetterAttr(), GroupLetter(g));
      else
        shell::WriteAt(x + 1 + g, y, DotAttr(), ".");
    }
  }

  // The triangles before and after the current number and, over and under its group's
  // cell, on the free rows of the window.
  void Marks(bool on) {
    const int x = ColumnX(GridColumnOf(current_));
    const int y = kFirstGridRow + GridRowOf(current_) - 1;
    auto put = [&](int cx, int cy, char mark) {
      if (on)
        shell::WriteAt(cx, cy, MarkAttr(), std::string_view(&mark, 1));
      else if (cx == kWindowLeft)
        shell::WriteAt(cx, cy, WindowAttr(), std::string_view(&kFrameSide, 1));
      else
        shell::WriteAt(cx, cy, WindowAttr(), " ");
    };
    put(x - 1, y, kMarkRight);
    put(x + 2 + parts_, y, kMarkLeft);
    const int g = on ? Group(current_) : markedGroup_;
    if (g >= 1 && g <= parts_) {
      put(x + 1 + g, kUpperMarkRow, kMarkDown);
      put(x + 1 + g, kLowerMarkRow, kMarkUp);
    }
    markedGroup_ = (on && g >= 1 && g <= parts_) ? g : 0;
  }

  void MoveTo(int n) {
    if (n == current_) return;
    Marks(false);
    current_ = n;
    Marks(true);
  }

  void DrawReports() {
    shell::WriteAt(kReportX, kGroupRow, FreeAttr(), std::string(kWindowRight - kReportX, ' '));
    shell::GotoXY(kReportX, kGroupRow);
    for (int g = 1; g <= parts_; ++g) {
      const int required = PartSize(m_, g);
      const int available = GroupSize(g, m_);
      shell::SetTextAttr(ValueAttr());
      shell::WriteNumber(required);
      shell::Write(GroupLetter(g));
      shell::Write("[");
      shell::WriteNumber(available);
      if (available < required) {
        shell::Write(",");
        shell::SetTextAttr(WarningAttr());
        shell::WriteNumber(available - required);
        shell::SetTextAttr(ValueAttr());
      }
      shell::Write("]");
      if (g < parts_) shell::Write("  ");
    }

    const std::int32_t total = ColumnTotal(m_);
    const std::int32_t full = ColumnTotal(kFullDevelopment);
    char share[32];
    std::snprintf(share, sizeof share, "%.2f", full > 0 ? 100.0 * total / full : 0.0);
    shell::WriteAt(kReportX, kColumnsRow, FreeAttr(), std::string(kWindowRight - kReportX, ' '));
    shell::SetTextAttr(ValueAttr());
    shell::GotoXY(kReportX, kColumnsRow);
    shell::WriteNumber(total);
    shell::Write("    [");
    shell::Write(share);
    shell::Write("%  ");
    shell::WriteNumber(full);
    shell::Write("]");
    shell::SetTextAttr(WindowAttr());
  }

  void AfterGroupChange() {
    changed_ = true;
    systems::ParamsDirty = true;
    Marks(false);
    Marks(true);
    DrawReports();
    shell::DrawStatusLine();
  }

  // Ctrl+Right (step 1) and Ctrl+Left (step −1): the next or previous group, wrapping.
  void StepGroup(int step) {
    if (!IsChosen(current_) || !ConfirmLoss(m_)) return;
    const int g = Group(current_);
    int next;
    if (g < 1 || g > parts_)
      next = step > 0 ? 1 : parts_;
    else
      next = (g - 1 + step + parts_) % parts_ + 1;
    GroupRef(Params, current_, m_) = static_cast<std::uint8_t>(next);
    DrawNumber(current_);
    AfterGroupChange();
  }

  void AllToFirstGroup() {
    if (shell::ShowMessage(9) != 1 || !ConfirmLoss(m_)) return;
    bool any = false;
    for (int n = 1; n <= 49; ++n) {
      if (!IsChosen(n) || Group(n) == 1) continue;
      GroupRef(Params, n, m_) = 1;
      DrawNumber(n);
      any = true;
    }
    if (any) AfterGroupChange();
  }

  void Loop() {
    for (;;) {
      const std::uint8_t key = platform::ReadKey();
      if (key == kEnter || key == kEsc) return;
      if (key == kCtrlR) {
        AllToFirstGroup();
        continue;
      }
      if (key != 0) continue;
      const std::uint8_t scan = platform::ReadKey();
      const int c = GridColumnOf(current_), r = GridRowOf(current_);
      switch (scan) {
        case kDown:
          MoveTo(current_ == 49 ? 1 : current_ + 1);
          break;
        case kUp:
          MoveTo(current_ == 1 ? 49 : current_ - 1);
          break;
        case kRight:
          MoveTo(c < 7 ? NumberAt(c + 1, r) : NumberAt(1, r % 7 + 1));
          break;
        case kLeft:
          MoveTo(c > 1 ? NumberAt(c - 1, r) : NumberAt(7, r == 1 ? 7 : r - 1));
          break;
        case kHome:
          MoveTo(NumberAt(c, 1));
          break;
        case kEnd:
          MoveTo(NumberAt(c, 7));
          break;
        case kCtrlPgUp:
          MoveTo(1);
          break;
        case kCtrlPgDn:
          MoveTo(49);
          break;
        case kCtrlRight:
          StepGroup(1);
          break;
        case kCtrlLeft:
          StepGroup(-1);
          break;
        case kF1:
        case kAltX:
          shell::HandleCommonKey(scan, 0, 0);
          break;
        default:
          break;
      }
    }
  }

  int m_;
  int parts_;
  int current_ = 1;
  int markedGroup_ = 0;  // the group whose cell carries the upper and lower marks, 0: none
  bool changed_ = false;
};

}  // namespace

bool MethodEditor(int m) {
  if (m < 1 || m > 10) return false;
  return Editor(m).Run();
}

}  // namespace processing
