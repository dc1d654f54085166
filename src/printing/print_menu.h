// The Print menu ("Εκτύπωση", the sixth title of the bar): the parameter sheet, the
// proposed columns and the winning columns as lists, the three ways of printing coupons
// and the alignment screen.
#pragma once

#include "ui/menu.h"

namespace printing {

// The menu at (x, y) (anchor (47, 2)); answers the code the bar acts on.
ui::MenuCode PrintMenu(int x, int y);
// The line 1..8 (never 4) the menu opens on; back to 1 on every reset of the remembered
// positions.
int PrintMenuLine();
void ResetPrintMenu();

// The list printouts; (px, py) is the cell where the pointer blinks while they print.
void PrintParameters(int px, int py);
void PrintProposedColumns(int px, int py);
void PrintWinningColumns(int px, int py);

}  // namespace printing
