#pragma once

#include "shell/menu_bar.h"

namespace processing {

shell::MenuCode ConditionsMenu(int x, int y);

}  // namespace processing
