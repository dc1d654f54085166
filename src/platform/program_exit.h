// The one exception of the program: ending it unwinds to main, so that tests can observe
// an exit. Everything else returns codes.
#pragma once

namespace platform {

// Thrown by the program's end (ExitProgram) with its exit status.
struct ProgramExit {
  int status = 0;
};

// Thrown by the headless keyboard when the key script is used up: the program stops
// where it is, without saving.
struct ScriptEnded {};

// Called once on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) from the signal
// handler, before the terminal is restored: may use async-signal-safe calls only.
using EmergencySaver = void (*)();
void SetEmergencySaver(EmergencySaver saver);

// Asked once per main-loop pass: a SIGHUP/SIGTERM/SIGINT arrived and the program should end
// as on any end (saving unsaved parameters).
bool TerminationRequested();

}  // namespace platform
