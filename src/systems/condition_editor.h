#pragma once

namespace systems {

// Opens the condition editor for condition 1..53 (called from the Conditions menu).
// Answers the condition's Active flag after editing; an editor whose window cannot be
// saved answers the flag unchanged.
bool ConditionEditor(int condition, bool active);

}  // namespace systems
