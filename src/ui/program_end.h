// The request to end the program. Every normal end goes through ExitProgram, which runs the
// exit steps of the program's spine (the save question, the windows popped, the credit
// line) and then unwinds to main with platform::ProgramExit. The spine installs those
// steps at start, so that a screen can end the program without depending on the spine.
#pragma once

#include <string>

namespace ui {

// The credit line on row 25, left by the about box and written again at the end.
extern std::string CreditLine;  // NOLINT: program-wide state, reset by ResetProgramEnd
// "No message": ExitProgram then writes the credit line.
extern const std::string NoMessage;

// The exit steps; must not return (they end by throwing platform::ProgramExit).
using ExitSteps = void (*)(const std::string& message);
void SetExitSteps(ExitSteps steps);

// Runs the installed exit steps with message (NoMessage: the credit line). Without steps
// installed it unwinds at once with status 0.
[[noreturn]] void ExitProgram(const std::string& message);

void ResetProgramEnd();  // the credit line emptied (the installed steps stay)

}  // namespace ui
