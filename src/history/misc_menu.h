#pragma once

#include "shell/menu_bar.h"

namespace history {

shell::MenuCode MiscMenu(int x, int y);

}  // namespace history
