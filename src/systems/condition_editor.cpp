#include "systems/condition_editor.h"

namespace systems {

// Not built yet: leaves the condition unchanged.
bool ConditionEditor(int condition, bool active) {
  (void)condition;
  return active;
}

}  // namespace systems
