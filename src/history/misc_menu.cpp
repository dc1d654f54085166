#include "history/misc_menu.h"

namespace history {

// Not built yet: closes at once.
shell::MenuCode MiscMenu(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace history
