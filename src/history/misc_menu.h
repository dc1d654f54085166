// The Misc menu ("Διάφορα", the seventh title of the bar): the proposed-columns viewer, the
// report of the last run, the column search, the winning-columns editor and the simulator.
#pragma once

#include "ui/menu.h"

namespace history {

// The menu at (x, y) (anchor (53, 2)); answers the code the bar acts on.
ui::MenuCode MiscMenu(int x, int y);

// The item 1..5 the menu opens on; back to 1 on every reset of the remembered positions.
int MiscMenuItem();
void ResetMiscMenu();

}  // namespace history
