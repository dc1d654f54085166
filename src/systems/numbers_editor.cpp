#include "systems/numbers_editor.h"

namespace systems {

// Not built yet: closes at once.
shell::MenuCode NumbersEditor(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace systems
