#include "history/startup_checks.h"

namespace history {

// Not built yet: does nothing.
void StartupChecks() {  }

}  // namespace history
