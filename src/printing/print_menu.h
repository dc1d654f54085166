#pragma once

#include "shell/menu_bar.h"

namespace printing {

shell::MenuCode PrintMenu(int x, int y);

}  // namespace printing
