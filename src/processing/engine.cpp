#include "processing/engine.h"

#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "processing/analysis_record.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/help_viewer.h"

namespace processing {

RunState Run;

void ResetRunState() {
  Run = RunState{};
}

std::int32_t FastInterval(std::int32_t methodTotal) {
  std::int32_t k = 1;
  if (methodTotal >= 1000) k = 2;
  if (methodTotal >= 10000) k = 11;
  if (methodTotal >= 100000) k = 111;
  return k;
}

void ComputeLoopBounds(const DevelopedList& list, LoopBounds& b) {
  int k = 1;
  for (int g = list.P; g >= 1 && k <= 6; --g) {
    for (int j = 1; j <= list.part[g] && k <= 6; ++j, ++k) {
      b.group[k] = g;
      b.j[k] = j;
      b.start[k] = j == 1 ? list.E[g] : -1;
      b.low[k] = list.S[g] + list.part[g] - j;
    }
  }
  // A developed list whose parts do not add up to six (never built that way) develops
  // nothing rather than reading outside the list.
  for (; k <= 6; ++k) {
    b.group[k] = 0;
    b.j[k] = 0;
    b.start[k] = 0;
    b.low[k] = 1;
  }
  b.start[0] = b.low[0] = b.group[0] = b.j[0] = 0;
}

namespace {

// How many candidates pass between two looks at the keyboard and the screen. A look is a
// system call in the terminal front end; every 4096 candidates keeps a key press felt
// within a millisecond or two while costing nothing measurable.
constexpr std::int32_t kPollMask = 4095;

// The counters are written into screen memory lazily: the values of the last acceptance
// are kept and written before anything can show the screen (the periodic look, help, the
// end of the engine). What can be seen is the same as writing them at every acceptance.
struct CounterDisplay {
  std::int32_t counted = -1;  // Counted at the last acceptance, -1: not shown (FAST)
  std::int32_t accepted = 0;
  bool dirty = false;
};

void WriteCount(int x, int y, std::int32_t value) {
  char text[12];
  int len = 0;
  char digits[12];
  std::uint32_t v = static_cast<std::uint32_t>(value < 0 ? 0 : value);
  do {
    digits[len++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = 0; i < len; ++i) text[i] = digits[len - 1 - i];
  shell::WriteAt(x, y, Run.valueAttr, std::string_view(text, static_cast<std::size_t>(len)));
}

void FlushCounters(CounterDisplay& d) {
  if (!d.dirty) return;
  d.dirty = false;
  if (!Run.interactive) return;
  if (d.counted >= 0) WriteCount(Run.x + 35, Run.y + 10, d.counted);
  WriteCount(Run.x + 35, Run.y + 11, d.accepted);
}

// The key check of the original keyboard read: an extended key gives 0 first (discarded)
// and its scan code is held; the held code is what the read triggered by the next
// keystroke answers, and that keystroke stays waiting. 19 (Ctrl+S, or Alt+R's scan code)
// stops the run, 59 (";", or F1's scan code) shows help.
struct KeyState {
  int held = -1;
};

// Answers false when the run is to stop.
bool KeyCheck(KeyState& keys, CounterDisplay& d) {
  FlushCounters(d);
  platform::PresentIfDue();
  // A termination signal ends the program as any end does; the run stops first.
  if (platform::TerminationRequested()) {
    CloseColumnsFile(false);
    return false;
  }
  if (!platform::KeyWaiting()) return true;
  int code;
  if (keys.held >= 0) {
    code = keys.held;
    keys.held = -1;
  } else {
    code = platform::ReadKey();
    if (code == 0) {
      keys.held = platform::KeyWaiting() ? platform::ReadKey() : -1;
      return true;
    }
  }
  if (code == 19) {
    CloseColumnsFile(false);
    return false;
  }
  if (code == 59) {
    systems::HelpViewer();
    shell::SetTextAttr(Run.textAttr);
  }
  return true;
}

bool OpenForArchive(int y) {
  if (Run.mode != kModeArchive) return true;
  Writer.expectedTotal = ColumnTotal(Params.Method);
  Writer.runY = y;
  return OpenColumnsFile(false);
}

template <bool kSort>
void NormalLoop() {
  KeyState keys;
  CounterDisplay shown;
  ColumnEvaluator& ev = Run.evaluator;
  const bool interactive = Run.interactive;
  const bool archive = Run.mode == kModeArchive;
  std::int32_t counted = 0;
  bool finished = EnumerateColumns<kSort>(Run.list, [&](const Column& c) {
    if (interactive && (counted & kPollMask) == 0 && !KeyCheck(keys, shown)) return false;
    ++counted;
    if (EvaluateColumn(ev, c.n) == kColumnAccepted) {
      if (archive && !AppendColumn(c, counted)) return false;
      shown.counted = counted;
      shown.accepted = Analysis.AcceptedCount;
      shown.dirty = true;
    }
    return true;
  });
  Run.counted = counted;
  FlushCounters(shown);
  if (finished) CloseColumnsFile(true);
}

template <bool kSort>
void FastLoop() {
  KeyState keys;
  CounterDisplay shown;
  const bool interactive = Run.interactive;
  const bool archive = Run.mode == kModeArchive;
  const std::int32_t interval = FastInterval(Analysis.MethodTotal);
  std::int32_t countdown = 0;
  std::int32_t counted = 0;
  std::int32_t accepted = 0;
  std::int32_t* perNumber = Analysis.NumberAccepted - 1;  // [n], n = 1..49
  bool finished = EnumerateColumns<kSort>(Run.list, [&](const Column& c) {
    if (interactive && (counted & kPollMask) == 0) {
      Analysis.AcceptedCount = accepted;
      if (!KeyCheck(keys, shown)) return false;
    }
    ++counted;
    ++accepted;
    for (int k = 0; k < 6; ++k) ++perNumber[c.n[k]];
    if (archive && !AppendColumn(c, counted)) {
      Analysis.AcceptedCount = accepted;
      return false;
    }
    if (++countdown == interval) {
      countdown = 0;
      shown.accepted = accepted;
      shown.dirty = true;
    }
    return true;
  });
  Analysis.AcceptedCount = accepted;
  Run.counted = counted;
  FlushCounters(shown);
  if (finished) CloseColumnsFile(true);
}

}  // namespace

void RunNormal(int x, int y) {
  Run.x = x;
  Run.y = y;
  if (!OpenForArchive(y)) return;
  // Full development (one group) comes out sorted; grouped methods need the sort.
  if (Run.list.P <= 1)
    NormalLoop<false>();
  else
    NormalLoop<true>();
}

void RunFast(int x, int y) {
  Run.x = x;
  Run.y = y;
  if (!OpenForArchive(y)) return;
  if (Run.list.P <= 1)
    FastLoop<false>();
  else
    FastLoop<true>();
}

}  // namespace processing
