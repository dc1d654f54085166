// The spine of the program: start-up order, the main loop with the menu bar, the exit paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// What a pull-down menu returns to the bar.
using MenuCode = std::uint8_t;
inline constexpr MenuCode kMenuClosed = 0;
inline constexpr MenuCode kMenuNext = 1;
inline constexpr MenuCode kMenuPrevious = 255;
// 11..17: open menu 1..7.

extern std::string SystemName;  // code page 737, at most 8 characters
extern std::string CreditLine;  // row 25, left by the about box
extern const std::string NoMessage;

// Ends after an internal fatal error (an uncaught exception, caught by main): saves
// unsaved parameters without asking, shows the error screen, ends with status 0.
[[noreturn]] void FatalError(int code);

// Runs the whole program (start-up, main loop); returns only through ProgramExit.
// argv[0..argc) are the command-line arguments after the options (code page 737);
// argv[0], when there is one, is the system name.
void RunProgram(int argc, const char* const* argv);
void ShellPhase(std::string_view phase);
[[noreturn]] void ExitProgram(const std::string& message);
// Ends after a termination request (SIGHUP, SIGTERM, SIGINT, SIGQUIT, the terminal gone) as
// Alt-X does, with the credit line, but saving unsaved parameters without asking.
[[noreturn]] void EndAfterTermination();

// The keys every menu and editor shares. Answers true when the key was one of them:
// Alt-X (message 0, ExitProgram on yes), F1 (help), F6 (panel toggle at px, py).
bool HandleCommonKey(std::uint8_t scan, int px, int py);
// Alt + hot letter of a menu (by scan code) -> 11..17, else 0.
MenuCode MenuCodeForAltKey(std::uint8_t scan);
// What a menu answers for a scan code that leaves it: Right 1, Left 255, Alt + hot letter
// of a menu 11..17; 0 for every other scan code.
MenuCode MenuNavigationCode(std::uint8_t scan);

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

void ResetShellState();

}  // namespace shell
