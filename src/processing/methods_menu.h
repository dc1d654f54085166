#pragma once

#include "shell/menu_bar.h"

namespace processing {

shell::MenuCode MethodsMenu(int x, int y);

}  // namespace processing
