// The spine of the program: start-up order, the main loop with the menu bar, the exit paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/menu.h"

namespace app {

// Ends after an internal fatal error (an uncaught exception, caught by main): saves
// unsaved parameters without asking, shows the error screen, ends with status 0.
[[noreturn]] void FatalError(int code);

// Runs the whole program (start-up, main loop); returns only through ProgramExit.
// argv[0..argc) are the command-line arguments after the options (code page 737);
// argv[0], when there is one, is the system name.
void RunProgram(int argc, const char* const* argv);

// The phases of the shell: the start, and the two ends (the normal exit asks whether unsaved
// parameters are to be saved; the emergency exit saves them without asking).
// TailOnly runs the common tail alone (the windows popped, the cursor shown).
enum class Phase { Load, Exit, EmergencyExit, TailOnly };
void ShellPhase(Phase phase);

// The bar on row 1, with title 1..7 in white on blue (0: none).
void DrawMenuBar(int highlighted);
// Redraws the bar with the title highlighted and makes it the bar's current menu.
void HighlightTitle(int menu);
// The system name from a command-line argument: ASCII upper case, at most 8 characters,
// "NONAME" without one.
std::string FormSystemName(const char* argument);
// Whether a formed system name holds only what the name field takes (class 'N'): a name
// with "/", ".", a blank or the like would put the system's files elsewhere.
bool IsSystemName(std::string_view cp737Name);

// The exit steps of every normal end (installed as ui::ExitProgram's steps): the save
// question, the windows popped, the message or the credit line below the cursor, then the
// emergency save of what a failed save left; ends with platform::ProgramExit.
[[noreturn]] void RunExitSteps(const std::string& message);
// Ends after a termination request (SIGHUP, SIGTERM, SIGINT, SIGQUIT, the terminal gone) as
// Alt-X does, with the credit line, but saving unsaved parameters without asking.
[[noreturn]] void EndAfterTermination();

// What the screens and the computation ask of the program, installed by RunProgram: the
// exit steps, the help viewer of F1, the facts of the status line, the dialogs of the
// computation.
void InstallScreenHooks();

void ResetShellState();

}  // namespace app
