#include "systems/files_menu.h"

namespace systems {

// Not built yet: closes at once.
shell::MenuCode FilesMenu(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace systems
