#include "processing/processing_menu.h"

namespace processing {

// Not built yet: closes at once.
shell::MenuCode ProcessingMenu(int x, int y) { (void)x; (void)y; return 0; }

}  // namespace processing
