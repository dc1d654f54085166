// The terminal front end: the program's screen and keyboard in the user's terminal.
#pragma once

#include <string>

namespace platform {

// Takes over the controlling terminal (raw mode, alternate screen, and the cursor style and
// palette where the terminal tells its own: terminal_modes.h). False with a message (UTF-8)
// when there is none. The terminal is given back by ShutdownFrontEnd, at exit, on a
// termination signal's way out, while stopped and after a crash.
bool StartTerminal(bool monochrome, std::string& error);

}  // namespace platform
