#include "printing/print_menu.h"

namespace printing {

// Not built yet: closes at once.
ui::MenuCode PrintMenu(int x, int y) {
  (void)x;
  (void)y;
  return 0;
}

}  // namespace printing
