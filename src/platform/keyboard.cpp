#include "platform/keyboard.h"

#include "platform/front_end.h"
#include "platform/program_exit.h"

namespace platform {

// After a termination request every read answers Esc, so that each menu and dialog closes
// and the main loop, which asks TerminationRequested, is reached at once.
std::uint8_t ReadKey() {
  if (TerminationRequested()) return 27;
  return CurrentFrontEnd().ReadKey();
}

bool KeyWaiting() {
  return TerminationRequested() || CurrentFrontEnd().KeyWaiting();
}

void WaitForKey() {
  if (TerminationRequested()) return;
  CurrentFrontEnd().WaitForKey();
}

int ShiftHeld() {
  return CurrentFrontEnd().ShiftHeld();
}
void PollPause() {
  CurrentFrontEnd().PollPause();
}
void FlushKeys() {
  CurrentFrontEnd().FlushKeys();
}

}  // namespace platform
