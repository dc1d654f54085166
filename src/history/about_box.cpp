#include "history/about_box.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "ui/colours.h"
#include "ui/menu.h"
#include "ui/program_end.h"
#include "ui/window_stack.h"

namespace history {

namespace {

constexpr std::uint8_t kShade = 177;

// One pause of the box: shows the screen when due, then waits.
void Pause(std::uint32_t ms) {
  platform::PresentIfDue();
  platform::Delay(ms);
}

// The holes that open towards the centre. Answers false when a key stopped it.
bool Dissolve() {
  const std::uint8_t hole = ui::Attr(ui::LightGray, ui::LightGray);
  int left = 0, right = 81, top = 0, bottom = 26;
  for (int ring = 1; ring <= 10; ++ring) {
    for (int attempt = 0; attempt < 201; ++attempt) {
      int x, y;
      do x = static_cast<int>(platform::Random(81));
      while (x <= left || x >= right);
      do y = static_cast<int>(platform::Random(26));
      while (y <= top || y >= bottom);
      Pause(1);
      if (ui::ReadCharAt(x, y) == kShade) ui::WriteAt(x, y, hole, " ");
      if (ui::KeyWaiting()) return false;
    }
    if (ui::KeyWaiting()) return false;
    left += 4;
    right -= 4;
    top += 1;
    bottom -= 1;
  }
  return true;
}

// Types a text centred on its row. Answers false when a key was pressed (the text is then
// finished without pauses).
bool TypeText(std::string_view text, int row, std::uint32_t pauseMs) {
  const std::uint8_t attr = ui::Attr(ui::LightGray, ui::Black);
  int x = CentredColumn(text.size());
  bool keyPressed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ui::WriteAt(x + static_cast<int>(i), row, attr, text.substr(i, 1));
    if (!keyPressed) keyPressed = ui::KeyWaiting();
    if (!keyPressed) Pause(pauseMs);
  }
  return !keyPressed;
}

}  // namespace

std::vector<std::string> MakerLines() {
  std::vector<std::string> lines = platform::CurrentSettings().makerLines;
  if (lines.size() > 3) lines.resize(3);
  return lines;
}

std::string BuildCreditLine(const std::vector<std::string>& makerLines) {
  std::string line(1, '\0');
  line += kProgramTitle;
  line += "   ";
  line += kProgramVersion;
  line += "    ";
  bool first = true;
  for (const std::string& maker : makerLines) {
    if (maker.empty()) continue;
    if (!first) line += "   ";
    line += maker;
    first = false;
  }
  if (line.size() > 80) line.resize(80);
  return line;
}

int CentredColumn(std::size_t length) {
  int n = static_cast<int>(length);
  int x0 = (80 - n + 1) / 2;  // (80 − n) / 2 with a half rounding up
  if (n > 80) x0 = 0;
  return x0 + 1;
}

void AboutBox() {
  platform::Randomize();
  const std::vector<std::string> makers = MakerLines();
  ui::CreditLine = BuildCreditLine(makers);

  bool going = Dissolve();
  struct Line {
    std::string_view text;
    int row;
    std::uint32_t pauseMs;
  };
  std::vector<Line> lines = {{kProgramTitle, 10, 100}, {kProgramVersion, 12, 50}};
  for (std::size_t i = 0; i < makers.size(); ++i)
    lines.push_back({makers[i], 13 + static_cast<int>(i), 50});
  for (const Line& l : lines) {
    if (!going) break;
    going = TypeText(l.text, l.row, l.pauseMs);
  }
  for (int i = 0; going && i < 2500; ++i) {
    if (ui::KeyWaiting()) break;
    Pause(1);
  }

  const std::uint8_t shade = ui::Attr(ui::LightGray, ui::LightBlue);
  const std::string shadeChar(1, static_cast<char>(kShade));
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x)
      if (ui::ReadCharAt(x, y) != kShade) ui::WriteAt(x, y, shade, shadeChar);
  ui::WriteAt(1, 25, ui::Attr(ui::Cyan, ui::Cyan), std::string(80, ' '));
  ui::WriteAt(1, 25, ui::Attr(ui::Cyan, ui::Yellow), ui::CreditLine);
  platform::PresentIfDue();
}

}  // namespace history
