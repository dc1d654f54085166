// Small number operations shared across the program: the coupon grid of the numbers 1..49,
// the ascending sort of a column, counting non-zero bytes.
#pragma once

#include <cstdint>

namespace processing {

// The number grid: row r (1..5) holds 10(r − 1) + 1 .. 10r; number n is drawn right-aligned
// in two characters at column x − 2 + 3p, row y + r, where p is its place in its row.
int GridColumn(int x, int n);  // n = 1..49
int GridRow(int y, int n);
// Every number 1..49 at its grid place in the current text attribute (shell::TextAttr).
void DrawNumberGrid(int x, int y);
// Number n at its grid place in attribute colour; nothing for n outside 1..49.
void DrawGridNumber(int x, int y, int n, std::uint8_t colour);

// Ascending, in place, by compare-and-swap of every later position against every earlier
// one (duplicates stay).
void SortColumn(std::uint8_t numbers[6]);
// How many of bytes[from − 1 .. to − 1] are not 0 (1-based positions, as with Chosen and
// 1..49).
int CountNonZero(const std::uint8_t* bytes, int from, int to);

}  // namespace processing
