#pragma once

#include "ui/menu.h"

namespace printing {

ui::MenuCode PrintMenu(int x, int y);

}  // namespace printing
