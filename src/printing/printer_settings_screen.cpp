#include "printing/printer_settings_screen.h"

#include <cstdint>
#include <string>

#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "printing/coupon_stream.h"
#include "printing/printer_ports.h"
#include "printing/printer_setup.h"
#include "shell/colours.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/system_files.h"

namespace printing {

namespace {

using namespace platform::keys;

constexpr std::uint8_t B(std::string_view cp737) {
  return std::uint8_t(cp737[0]);
}

std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}
std::string Right5(const std::string& s) {
  return s.size() < 5 ? std::string(5 - s.size(), ' ') + s : s;
}

class Screen {
 public:
  Screen(int x, int y) : x_(x), y_(y) {}

  void Run() {
    s_ = NextReadyPrinter(0);
    if (s_ == 0) {
      if (shell::ShowMessage(50) != 1) return;
      s_ = NextReadyPrinter(0);
      if (s_ == 0) return;
    }
    if (shell::PushWindow(x_, y_, x_ + 58, y_ + 12) == -1) return;
    DrawLabels();
    DrawColumns();
    bool redrawn = false;
    for (bool open = true; open;) {
      ShowNumber(s_, true);
      while (!platform::KeyWaiting()) {
        DrawColumns();
        redrawn = true;
        if (!PrinterReady(s_)) {
          ShowNumber(s_, false);
          s_ = NextReadyPrinter(s_);
          if (s_ == 0) {
            open = false;
            break;
          }
          ShowNumber(s_, true);
        }
        platform::PollPause();
      }
      if (open) open = Key();
    }
    shell::PopWindow(0);
    if (redrawn) SavePrinterSetup();
  }

 private:
  static int Column(int p) { return 30 + 7 * (p - 1); }
  std::uint8_t Label() const { return shell::Attr(shell::Blue, shell::LightGray); }

  void DrawLabels() {
    shell::DrawShadow(x_, y_, x_ + 56, y_ + 11);
    shell::SetTextAttr(Label());
    shell::DrawFrame(x_, y_, x_ + 56, y_ + 11, 3);
    const std::uint8_t red = shell::Attr(shell::Blue, shell::LightRed);
    shell::WriteAt(x_ + 1, y_ + 2, Label(),
                   "               Εκτυπωτής  :      1      2      3     "_cp);
    shell::WriteAt(x_ + 1, y_ + 4, Label(),
                   Padded("   Eπάνω...   Κάτω...     :"_cp, 51) + std::string("▲▼"_cp));
    shell::WriteAt(x_ + 1, y_ + 5, Label(),
                   Padded("   Αριστερά..   Δεξιά...  :"_cp, 51) + std::string("◄►"_cp));
    shell::WriteAt(x_ + 1, y_ + 7, Label(), Padded("   Παλαιάς      .......   :"_cp, 53));
    shell::WriteAt(x_ + 1, y_ + 8, Label(), Padded("   Ενδιάμεσης   .......   :"_cp, 53));
    shell::WriteAt(x_ + 1, y_ + 9, Label(), Padded("   Καινούριας   .......   :"_cp, 53));
    for (int row : {4, 5}) shell::PaintRow(x_ + 52, y_ + row, x_ + 53, red);
    for (int row : {7, 8, 9}) shell::PaintRow(x_ + 4, y_ + row, x_ + 4, red);
  }

  void ShowNumber(int p, bool selected) {
    if (p < 1 || p > 3) return;
    const std::uint8_t attr = selected ? std::uint8_t(shell::Attr(shell::Blue, shell::White) +
                                                      shell::kBlink)
                                       : Label();
    shell::WriteAt(x_ + Column(p), y_ + 2, attr, Right5(std::to_string(p)));
  }

  // The values of the three printers; a printer that is not ready shows none.
  void DrawColumns() {
    for (int p = 1; p <= 3; ++p) {
      const int x = x_ + Column(p);
      const bool ready = PrinterReady(p);
      const int i = p - 1;
      shell::WriteAt(x, y_ + 4, Label(),
                     ready ? Right5(std::to_string(AdjustableValue(PrinterSetup.TopFeed[i])))
                           : "-----");
      shell::WriteAt(x, y_ + 5, Label(),
                     ready ? Right5(std::to_string(AdjustableValue(PrinterSetup.LeftOffset[i])))
                           : "-----");
      for (int form = 0; form < kCouponForms; ++form)
        shell::WriteAt(x, y_ + 7 + form, Label(),
                       ready && PrinterSetup.CouponForm[i] == form ? "    √"_cp : "     ");
    }
  }

  void SetForm(int form) {
    PrinterSetup.CouponForm[s_ - 1] = std::uint8_t(form);
    ApplyFormDefaults(s_);
  }

  // Acts on one key; false for Esc.
  bool Key() {
    const std::uint8_t key = platform::ReadKey();
    const int i = s_ - 1;
    switch (key) {
      case kEsc:
        return false;
      case '1':
      case '2':
      case '3': {
        const int p = key - '0';
        if (PrinterReady(p)) {
          ShowNumber(s_, false);
          s_ = p;
        } else {
          shell::ShowMessage(std::uint16_t(50 + p));
        }
        return true;
      }
      case kEnter:
        AlignmentTest(s_);
        return true;
      case 0:
        break;
      default:
        if (key == 'A' || key == 'a' || key == B("Α"_cp) || key == B("α"_cp))
          ApplyFormDefaults(s_);
        else if (key == 'P' || key == 'p' || key == B("Π"_cp) || key == B("π"_cp))
          SetForm(kFormOld);
        else if (key == 'E' || key == 'e' || key == B("Ε"_cp) || key == B("ε"_cp))
          SetForm(kFormMiddle);
        else if (key == 'K' || key == 'k' || key == B("Κ"_cp) || key == B("κ"_cp))
          SetForm(kFormNew);
        return true;
    }
    switch (platform::ReadKey()) {
      case kUp:
        AdjustValue(PrinterSetup.TopFeed[i], -1);
        break;
      case kDown:
        AdjustValue(PrinterSetup.TopFeed[i], +1);
        break;
      case kLeft:
        AdjustValue(PrinterSetup.LeftOffset[i], -1);
        break;
      case kRight:
        AdjustValue(PrinterSetup.LeftOffset[i], +1);
        break;
      case kF1:
        shell::HandleCommonKey(kF1, 0, 0);
        break;
      case kAltX:
        if (shell::ShowMessage(0) == 1) shell::ExitProgram(shell::NoMessage);
        break;
      default:
        break;
    }
    return true;
  }

  int x_, y_;
  int s_ = 0;
};

}  // namespace

void PrinterSettingsScreen(int x, int y) {
  Screen(x, y).Run();
}

void SavePrinterSetup() {
  const std::string& path = systems::GlobalFiles.Printer;
  shell::Retry([&path] { return platform::SaveWholeFile(path, &PrinterSetup, sizeof PrinterSetup); });
}

}  // namespace printing
