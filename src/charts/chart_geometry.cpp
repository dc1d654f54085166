/*
 * Computes the layout of charts and list windows from plain numbers, without drawing or keeping
 * state. Spacings come from fixed tables, bar heights from scaling, and the window functions move
 * the caller's two bounds in place.
 */
#include "charts/chart_geometry.h"

#include <cmath>

namespace charts {

// Only the listed lengths match; there is no nearest fit, and others get the struct's default
// values. A list of a new length needs a case here.
BarSpacing BarSpacingFor(int listLast) {
  switch (listLast) {
    case 3:
      return {130, 165};
    case 5:
      return {89, 107};
    case 6:
    case 7:
      return {73, 93};
    case 9:
      return {57, 71};
    case 10:
      return {50, 64};
    case 11:
      return {44, 58};
    case 44:
    case 49:
    case 87:
    case 130:
    case 259:
      return {10, 16};
    default:
      return {};
  }
}

OverviewSpacing OverviewSpacingFor(int listLast) {
  switch (listLast) {
    case 44:
      return {100, 6, 10};
    case 49:
      return {75, 6, 10};
    case 87:
      return {15, 4, 7};
    case 130:
      return {60, 2, 4};
    case 259:
      return {61, 1, 2};
    default:
      return {};
  }
}

// The added 1 keeps a zero value visible. With value 5, max 20 and maxHeight 100 the result is 26,
// and the maximum itself gives 101. A max of 0 returns early to avoid the division.
int BarHeight(double value, double max, int maxHeight) {
  if (max == 0) return 1;
  return static_cast<int>(std::round(maxHeight * value / max)) + 1;
}

// Each pass adds a row above and then one below, until the span is reached. At one end of the list
// all growth goes to the other: with first 1, the window 2..4 becomes 1..5, then 1..6, while room
// remains.
void GrowWindow(int first, int last, std::int16_t& top, std::int16_t& bottom) {
  constexpr int kSpan = kLongWindow - 1;
  while (bottom - top < kSpan) {
    const int before = bottom - top;
    if (first < top && bottom - top < kSpan) --top;
    if (bottom < last && bottom - top < kSpan) ++bottom;
    if (bottom - top == before) break;  // the list is shorter than the window
  }
}

// Rows are dropped alternately at the top and bottom, but never past the cursor, so a cursor
// inside the window stays inside. With the cursor on 2, 1..9 becomes 2..8, then 2..7, while still
// too long.
void ShrinkWindow(int cursor, std::int16_t& top, std::int16_t& bottom) {
  constexpr int kSpan = kTextWindow - 1;
  while (bottom - top > kSpan) {
    const int before = bottom - top;
    if (top < cursor && bottom - top > kSpan) ++top;
    if (cursor < bottom && bottom - top > kSpan) --bottom;
    if (bottom - top == before) break;
  }
}

}  // namespace charts
