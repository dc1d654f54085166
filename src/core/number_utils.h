// Small number operations shared across the program: the ascending sort of a column,
// counting non-zero bytes. (The coupon grid on screen is ui/number_grid.h.)
#pragma once

#include <cstdint>

namespace processing {

// Ascending, in place, by compare-and-swap of every later position against every earlier
// one (duplicates stay).
void SortColumn(std::uint8_t numbers[6]);
// How many of bytes[from − 1 .. to − 1] are not 0 (1-based positions, as with Chosen and
// 1..49).
int CountNonZero(const std::uint8_t* bytes, int from, int to);

}  // namespace processing
