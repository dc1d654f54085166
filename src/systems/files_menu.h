#pragma once

#include "shell/menu_bar.h"

namespace systems {

shell::MenuCode FilesMenu(int x, int y);

}  // namespace systems
