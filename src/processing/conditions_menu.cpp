#include "processing/conditions_menu.h"

namespace processing {

// Not built yet: closes at once.
shell::MenuCode ConditionsMenu(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace processing
