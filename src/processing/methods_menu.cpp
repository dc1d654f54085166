#include "processing/methods_menu.h"

namespace processing {

// Not built yet: closes at once.
shell::MenuCode MethodsMenu(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace processing
