// The geometry of the statistics chart, as pure functions of the list's kind and values: the
// size and spacing of the bars and of the overview strip, the bar height rule and the window
// of values shown while the chart is open. No drawing here; stat_chart.cpp draws with it.
#pragma once

#include <cstdint>

namespace charts {

inline constexpr int kChartBottom = 420;           // the bars' bottom line
inline constexpr int kShortMaxBarHeight = 375;     // highest front face from y 44
inline constexpr int kLongMaxBarHeight = 265;      // from y 154
inline constexpr int kOverviewMaxBarHeight = 100;  // the strip's bars stand on y 140
inline constexpr int kOverviewBottom = 140;
inline constexpr int kLongWindow = 40;  // values shown by the chart of a long list
inline constexpr int kTextWindow = 18;  // values shown by the text list

struct BarSpacing {
  int width = 0, pitch = 0;
};
struct OverviewSpacing {
  int left = 0, width = 0, pitch = 0;
};

// The main bars of a list of kind listLast (3, 5, 6, 7, 9, 10, 11, and the long lists 44,
// 49, 87, 130, 259); {0, 0} for a kind the program has no list of.
BarSpacing BarSpacingFor(int listLast);
// The overview strip of a long list; {0, 0, 0} for the others.
OverviewSpacing OverviewSpacingFor(int listLast);

// The distance from the bottom line up to the top edge of a bar: 1 when max is 0, else
// maxHeight × value / max to the nearest whole number (halves away from zero), plus 1.
int BarHeight(double value, double max, int maxHeight);

// The window of shown values [top, bottom] in first..last: grown to 40 values on opening
// (one value before, then one after, while there is room), shrunk to 18 around the cursor
// on leaving (one value off the top, then one off the bottom, keeping the cursor).
void GrowWindow(int first, int last, std::int16_t& top, std::int16_t& bottom);
void ShrinkWindow(int cursor, std::int16_t& top, std::int16_t& bottom);

}  // namespace charts
