#include "history/simulator.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "history/draw_history.h"
#include "history/stats_cache.h"
#include "platform/clock.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "processing/methods.h"
#include "processing/number_utils.h"
#include "processing/params.h"
#include "shell/colours.h"
#include "shell/input_field.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/help_viewer.h"
#include "systems/system_files.h"

namespace history {

SimulatorRun LastSimulatorRun;

void ResetSimulationFor() {
  std::memset(&Simulation, 0, sizeof Simulation);
  Simulation.Method = processing::Params.Method;
  Simulation.Draws = DrawCount;
}

bool SimulationIsStale(const SimulationRecord& r) {
  if (r.Draws != DrawCount) return true;
  for (int k = 0; k < 6; ++k)
    if (r.LastDraw[k] != LastDraw[std::size_t(k)]) return true;
  return false;
}

bool DrawRandomColumn(int m, std::uint8_t column[6]) {
  if (m < 1 || m > processing::kMethodCount) return false;
  const processing::DistributionPattern& pattern = processing::kPatterns[m];
  // The candidate lists of the groups, each ascending.
  std::uint8_t candidates[6][49];
  int length[6] = {};
  for (int n = 1; n <= 49; ++n) {
    if (m == processing::kFullDevelopment) {
      if (processing::IsChosen(n)) candidates[0][length[0]++] = std::uint8_t(n);
    } else {
      const int g = processing::GroupOf(n, m);
      if (g >= 1 && g <= pattern.parts) candidates[g - 1][length[g - 1]++] = std::uint8_t(n);
    }
  }
  for (int g = 0; g < pattern.parts; ++g)
    if (length[g] < pattern.sizes[g]) return false;

  // Reseed from the generator itself: the integer part of a uniform real in [0, 1) times
  // 2147483647, drawn again while it is 0.
  std::uint32_t seed = 0;
  while (seed == 0) seed = platform::Random(2147483647u);
  platform::SeedRandom(seed);

  bool taken[50] = {};
  int g = -1, allotted = 0;
  for (int k = 1; k <= 6; ++k) {
    if (allotted < k) {
      ++g;
      allotted += pattern.sizes[g];
    }
    for (;;) {
      const std::uint8_t n = candidates[g][platform::Random(std::uint32_t(length[g]))];
      if (taken[n]) continue;
      taken[n] = true;
      column[k - 1] = n;
      break;
    }
  }
  return true;
}

bool SimulateColumn(const processing::ConditionContext& context, std::uint8_t column[6]) {
  if (!DrawRandomColumn(processing::Params.Method, column)) return false;
  ++Simulation.Total;
  std::uint8_t sorted[6];
  std::copy(column, column + 6, sorted);
  processing::SortColumn(sorted);
  CountColumnValues(Simulation, sorted, context);
  return true;
}

namespace {

constexpr std::uint8_t kCodeStop = 19;  // Alt+R, also Ctrl+S
using namespace platform::keys;
constexpr int kMaxStep = 21;
constexpr char kShade = char(177);
constexpr char kNote = char(14);

class Simulator {
 public:
  Simulator(int x, int y) : x_(x), y_(y) {}

  void Run();

 private:
  std::uint8_t Label() const { return shell::Attr(shell::Blue, shell::LightGray); }
  std::uint8_t Value() const { return shell::Attr(shell::Blue, shell::Yellow); }

  void DrawLayout() {
    shell::DrawShadow(x_, y_, x_ + 67, y_ + 10);
    shell::SetTextAttr(Label());
    shell::DrawFrame(x_, y_, x_ + 67, y_ + 10, 3);
    processing::DrawNumberGrid(x_ + 4, y_ + 2);
    shell::WriteAt(x_ + 40, y_ + 2, Label(), "Τρέχουσες  : "_cp);
    shell::WriteAt(x_ + 40, y_ + 3, Label(), "Συνολικές  : "_cp);
    shell::WriteAt(x_ + 40, y_ + 5, Label(), "Προορισμός : 0"_cp);
    ShowRunCount();
    shell::WriteAt(x_ + 53, y_ + 3, Value(),
                   std::to_string(systems::HasSimulation ? Simulation.Total : 0));
    for (int cell = 1; cell <= kMaxStep; ++cell) PaintSliderCell(cell);
    DrawSoundSwitch();
  }

  void ShowRunCount() { shell::WriteAt(x_ + 53, y_ + 2, Value(), std::to_string(run_.runCount)); }
  void ShowTotal() { shell::WriteAt(x_ + 53, y_ + 3, Value(), std::to_string(Simulation.Total)); }

  void PaintSliderCell(int cell) {
    const std::uint8_t attr =
        shell::Attr(shell::Blue, cell <= run_.step ? shell::LightRed : shell::LightGray);
    const std::string shade(1, kShade);
    shell::WriteAt(x_ + 39 + cell, y_ + 7, attr, shade);
    shell::WriteAt(x_ + 39 + cell, y_ + 8, attr, shade);
  }

  void DrawSoundSwitch() {
    const int x = x_ + 62;
    const std::uint8_t red = shell::Attr(shell::Blue, shell::LightRed);
    const std::uint8_t gray = shell::Attr(shell::Blue, shell::LightGray);
    const std::string shade(1, kShade), note(1, kNote);
    shell::WriteAt(x, y_ + 6, shell::Attr(shell::Blue, shell::Yellow), run_.sound ? note : " ");
    shell::WriteAt(x, y_ + 7, run_.sound ? red : gray, shade);
    shell::WriteAt(x, y_ + 8, run_.sound ? gray : red, shade);
    shell::WriteAt(x, y_ + 9, gray, run_.sound ? " " : note);
  }

  void Faster() {
    if (run_.step > kMaxStep - 1) return;
    ++run_.step;
    run_.delay -= 50;
    PaintSliderCell(run_.step);
  }
  void Slower() {
    if (run_.step <= 1) return;
    const int cell = run_.step;
    --run_.step;
    run_.delay += 50;
    PaintSliderCell(cell);
  }

  // Applies a run key; answers whether code was one.
  bool RunKey(std::uint8_t code) {
    switch (code) {
      case kCodeStop:
        run_.stop = true;
        return true;
      case kUp:
        if (!run_.sound) {
          run_.sound = true;
          DrawSoundSwitch();
        }
        return true;
      case kDown:
        if (run_.sound) {
          run_.sound = false;
          DrawSoundSwitch();
        }
        return true;
      case kRight:
        Faster();
        return true;
      case kLeft:
        Slower();
        return true;
      case kEnd:
        while (run_.step < kMaxStep) Faster();
        return true;
      case kHome:
        while (run_.step > 1) Slower();
        return true;
      default:
        return false;
    }
  }

  void WaitOnlyKey(std::uint8_t code) {
    if (code == kAltX) {
      if (shell::ShowMessage(0) == 1) shell::ExitProgram(shell::NoMessage);
    } else if (code == kF1) {
      systems::HelpViewer();
    }
  }

  void Wait(int f) {
    long passes = 0;
    do {
      if (run_.delay > 0) {
        platform::Delay(1);
        ++passes;
      }
      if (platform::KeyWaiting()) {
        const std::uint8_t code = platform::ReadKey();
        if (!RunKey(code)) WaitOnlyKey(code);
      }
    } while (run_.delay > 0 && long(f) * run_.delay >= passes && !run_.stop);
  }

  void Beep() {
    platform::Sound(800);
    platform::NoSound();
  }

  void MarkNumber(std::uint8_t n, std::uint8_t attr) {
    processing::DrawGridNumber(x_ + 4, y_ + 2, n, attr);
  }
  void UnmarkAll(const std::uint8_t column[6]) {
    for (int k = 0; k < 6; ++k) MarkNumber(column[k], Label());
  }

  bool ReadTarget(std::uint32_t& target) {
    shell::SetTextAttr(Value());
    const std::string text = shell::ReadField(x_ + 53, y_ + 5, -5, 0, 'L');
    shell::SetTextAttr(Label());
    if (text.empty()) return false;
    std::uint32_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + std::uint32_t(c - '0');
    }
    if (value < 1 || value > kMaxSimulatedColumns) return false;
    target = value;
    return true;
  }

  void Reset() {
    ResetSimulationFor();
    shell::WriteAt(x_ + 53, y_ + 3, Value(), std::string(10, ' '));
  }

  void Save() {
    if (systems::SaveParams() != 0) {
      systems::HasSimulation = false;
      shell::DrawStatusLine();
      return;
    }
    for (int k = 0; k < 6; ++k) Simulation.LastDraw[k] = LastDraw[std::size_t(k)];
    const int rc = shell::Retry([] {
      return platform::SaveWholeFile(systems::Files.Simulation, &Simulation, kSimulationRecordSize);
    });
    systems::HasSimulation = rc == 0;
    shell::DrawStatusLine();
  }

  int x_, y_;
  SimulatorRun run_;
};

void Simulator::Run() {
  platform::Randomize();
  run_ = SimulatorRun{};
  DrawLayout();

  std::uint32_t target = 0;
  if (!ReadTarget(target)) {
    shell::ShowMessage(1001);
    shell::PopWindow(0);
    return;
  }
  if (!systems::HasSimulation) Reset();
  if (systems::HasSimulation && SimulationIsStale(Simulation)) {
    systems::DropSimulation();
    Reset();
  }
  if (systems::HasSimulation && Simulation.Total >= target) {
    if (shell::ShowMessage(1005) != 1) {
      shell::PopWindow(0);
      return;
    }
    Reset();
  }

  run_.sound = !run_.sound;
  DrawSoundSwitch();
  Faster();

  const processing::ConditionContext context = SimulationContext(LastDraw.data(), Stats);
  std::uint8_t column[6] = {};
  for (;;) {
    if (!SimulateColumn(context, column)) break;
    ++run_.runCount;
    ShowRunCount();
    ShowTotal();
    for (int k = 0; k < 6; ++k) {
      if (run_.delay > 0)
        MarkNumber(column[k], shell::Attr(shell::LightGray, shell::Red) + shell::kBlink);
      else
        UnmarkAll(column);
      if (!run_.stop) {
        if (run_.sound) Beep();
        Wait(1);
      }
      if (run_.delay > 0) MarkNumber(column[k], shell::Attr(shell::LightGray, shell::Red));
    }
    if (!run_.stop) Wait(3);
    if (run_.delay > 0) UnmarkAll(column);
    if (platform::KeyWaiting()) RunKey(platform::ReadKey());
    platform::PresentIfDue();
    LastSimulatorRun = run_;
    if (run_.stop || Simulation.Total >= kMaxSimulatedColumns || Simulation.Total == target) break;
  }
  LastSimulatorRun = run_;
  Save();
  platform::PresentScreen();
  if (platform::ReadKey() == 0) platform::ReadKey();
  shell::PopWindow(0);
  shell::SetTextAttr(shell::Attr(shell::LightGray, shell::Black));
}

}  // namespace

void RunSimulator(int x, int y) {
  if (processing::ChosenCount() <= 6) {
    shell::ShowMessage(21);
    return;
  }
  // A group smaller than the part drawn from it could never complete a column: such a
  // method is refused as processing refuses it.
  if (!processing::IsComplete(processing::Params.Method)) {
    shell::ShowMessage(22);
    return;
  }
  if (systems::HasSimulation && Simulation.Total > 0 &&
      Simulation.Method != processing::Params.Method) {
    if (shell::ShowMessage(1000) != 1) return;
    systems::HasSimulation = false;
    shell::DrawStatusLine();
  }
  if (shell::PushWindow(x, y, x + 69, y + 12) != 1) return;
  Simulator(x, y).Run();
}

}  // namespace history
