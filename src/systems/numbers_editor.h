#pragma once

#include "shell/menu_bar.h"

namespace systems {

shell::MenuCode NumbersEditor(int x, int y);

}  // namespace systems
