// The state of the whole program in one place: every subsystem keeps its own plain records,
// and this puts all of them back to their start values at once (the tests' reset between
// cases, and nothing else needs it).
#pragma once

namespace app {

// Every record of every layer back to its start values, an ample memory budget, the default
// settings, no termination request, and the hooks of the screens installed.
void ResetProgramState();

}  // namespace app
