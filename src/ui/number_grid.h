// The coupon grid of the numbers 1..49 on the text screen.
#pragma once

#include <cstdint>

namespace ui {

// The number grid: row r (1..5) holds 10(r − 1) + 1 .. 10r; number n is drawn right-aligned
// in two characters at column x − 2 + 3p, row y + r, where p is its place in its row.
int GridColumn(int x, int n);  // n = 1..49
int GridRow(int y, int n);
// Every number 1..49 at its grid place in the current text attribute (TextAttr).
void DrawNumberGrid(int x, int y);
// Number n at its grid place in attribute colour; nothing for n outside 1..49.
void DrawGridNumber(int x, int y, int n, std::uint8_t colour);

}  // namespace ui
