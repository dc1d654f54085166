// What the computation asks of whoever drives it. The records and the computation never
// draw, read keys or open dialogs themselves: where they need the user (a failed file
// operation, a full disk, a fatal failure of the history) they call these prompts. The
// screens install dialogs at start; the batch command installs answers of its own; without
// any installed, every question is answered "no" at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/last_error.h"

namespace core {

// The catalogue messages the computation shows or asks (their numbers are those of the
// screen's message catalogue, which checks that they agree).
enum class Question : std::uint16_t {
  NoColumnsFile = 29,        // a system without proposed columns
  DiskFull = 30,             // the disk is full
  DiskFullGoOn = 31,         // full while writing: "Enter" to give another directory
  DiskLimited = 34,          // little space left
  NoMemory = 40,             // no memory for the columns buffer
  ParamsSetAside = 203,      // a damaged ".DF_" kept under another name (Tell: the name)
  SimulationDropped = 1051,  // the simulation no longer matches the history
};

// What a look at the keyboard between two chunks of a processing run keeps from one look to
// the next (the scan code of an extended key, read ahead of its keystroke).
struct RunKeys {
  int held = -1;
};

struct Prompts {
  // Shows a message and answers as ShowMessage does (1: a question answered with Enter).
  std::uint8_t (*ask)(Question question) = nullptr;
  // Shows a message that names something (a file name), as ShowMessage with a detail does.
  void (*tell)(Question question, const std::string& detail) = nullptr;
  // A file operation failed with platform::LastError: true when it is to be tried again.
  bool (*retryAfterError)() = nullptr;
  // Ends the program after a fatal failure of the history or statistics files, with the
  // message naming the step; must not return.
  void (*endProgram)(const std::string& message) = nullptr;
  // The statistics are being rebuilt (a notice while the user waits).
  void (*rebuildingStatistics)() = nullptr;
  // Something the status line shows of the current system has changed.
  void (*statusChanged)() = nullptr;
  // Another system became the current one: the screens drop what they showed of the old.
  void (*systemSwitched)() = nullptr;
  // Disk full while writing the proposed columns: asks for another working directory in a
  // box at (x, y) and answers whether one was set.
  bool (*askNewPath)(int x, int y) = nullptr;
  // A running total of a processing run at (x, y) of the screen.
  void (*showRunCount)(int x, int y, std::int32_t value) = nullptr;
  // Between two chunks of a processing run, counted candidates into it: false stops the
  // run there (a stop key, a termination request).
  bool (*runLook)(RunKeys& keys, std::int32_t counted) = nullptr;
};

void SetPrompts(const Prompts& prompts);
const Prompts& CurrentPrompts();

// The installed prompts, each answering "no" (0, false) when none is installed.
std::uint8_t Ask(Question question);
void Tell(Question question, const std::string& detail);
bool AskRetry();
[[noreturn]] void EndProgram(const std::string& message);
void RebuildingStatistics();
void StatusChanged();
void SystemSwitched();
bool AskNewPath(int x, int y);
void ShowRunCount(int x, int y, std::int32_t value);
bool RunLook(RunKeys& keys, std::int32_t counted);  // true without a look installed

// The retry idiom of every file operation: runs op() until it answers 0, one of the codes
// the caller handles itself (handled, 0 for none), or the user gives up. Leaves LastError
// set; answers it.
template <typename Op>
std::int32_t Retry(Op op, int handled = 0, int handled2 = 0) {
  for (;;) {
    platform::LastError = op();
    const std::int32_t e = platform::LastError;
    if (e == 0 || (handled != 0 && e == handled) || (handled2 != 0 && e == handled2)) return e;
    if (!AskRetry()) return e;
  }
}

}  // namespace core
