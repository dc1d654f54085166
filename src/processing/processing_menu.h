/*
 * Opens the menu that starts a run, displayed or archived.
 */
#pragma once

#include "ui/menu.h"

namespace processing {

ui::MenuCode ProcessingMenu(int x, int y);

}  // namespace processing
