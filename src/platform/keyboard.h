// The keyboard as the program reads it: one byte at a time, an extended key being the
// byte 0 followed by its scan code (F1 0,59 … Alt+X 0,45). The front end (terminal or
// key script) decodes its input into these bytes.
#pragma once

#include <cstdint>

namespace platform {

// Reads one key byte, waiting for it. The screen is presented before waiting.
std::uint8_t ReadKey();
// True when a key byte is waiting; nothing is consumed.
bool KeyWaiting();
// Waits until a key is waiting without reading it (messages that close on the next key).
void WaitForKey();
// The Shift state that came with the last key read: 1 right Shift (also when both are
// held), 2 left Shift, 0 none.
int ShiftHeld();
// One pass of a loop that polls for a key or a printer: presents the screen if due and
// sleeps a few milliseconds (moves the virtual clock in headless mode).
void PollPause();
// Drops every key byte waiting (not used by the program's own dialogs; for tests).
void FlushKeys();

}  // namespace platform
