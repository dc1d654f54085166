#include "systems/help_viewer.h"

namespace systems {

// Not built yet: does nothing.
void HelpViewer() {  }

}  // namespace systems
