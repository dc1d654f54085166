// The one exception of the program: ending it unwinds to main, so that tests can observe
// an exit. Everything else returns codes.
#pragma once

#include <string_view>

namespace platform {

// Thrown by the program's end (ExitProgram) with its exit status.
struct ProgramExit {
  int status = 0;
};

// Thrown by the headless keyboard when the key script is used up: the program stops
// where it is, without saving.
struct ScriptEnded {};

// Thrown once by the keyboard when, after a termination request, the program has read
// kTerminationEscapes Esc keys without reaching its main loop (a loop that Esc does not
// end): main then ends the program as the main loop would have.
struct TerminationForced {};
inline constexpr int kTerminationEscapes = 1000;

// Called once on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and SIGSYS,
// SIGXCPU, SIGXFSZ) from the signal handler, before the terminal is restored: may use
// async-signal-safe calls only.
using EmergencySaver = void (*)();
void SetEmergencySaver(EmergencySaver saver);

// Asked once per main-loop pass: a SIGHUP/SIGTERM/SIGINT/SIGQUIT arrived and the program should end
// as on any end (saving unsaved parameters).
// After it the keyboard answers Esc to every read and KeyWaiting is true, so that menus and
// dialogs close and the main loop is reached.
bool TerminationRequested();

// A line (code page 737) for the user's terminal once it has been given back: the credit
// line, start-up failure messages. Printed after the terminal is restored at the end (at
// once when it is not in use); headless it goes to standard output as UTF-8. Byte 0 shows
// as a blank, as on the text screen.
void PrintAfterRestore(std::string_view cp737Line);

// The error screen a crash leaves on the restored terminal (code page 737, lines separated
// by '\n'). The byte '\x01' stands for the error location, written as two decimal numbers
// "high:low" (the faulting address divided by 65536 and its remainder), and '\x02' for the
// code (the signal number, in decimal). Converted in advance, so the crash handler writes it
// with async-signal-safe calls only. Without it a crash writes a short English notice.
void SetCrashScreen(std::string_view cp737Text);

// Installs the handlers of the termination and crash signals (once, by main).
void InstallSignalHandlers();
// Clears the termination request (tests).
void ResetTermination();

}  // namespace platform
