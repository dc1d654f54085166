#pragma once

#include "shell/menu_bar.h"

namespace processing {

shell::MenuCode ProcessingMenu(int x, int y);

}  // namespace processing
