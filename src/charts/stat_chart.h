// The bar-chart view of the statistics list (Ctrl+G in either editor). The list operations
// call the drawing entry points below while ChartMode is set.
#pragma once

namespace charts {

// Opens the chart over the current List and returns when the user leaves it (or at once
// when it cannot open); the text screen of the editor is back afterwards.
void ShowChart();

// Drawing entry points used by the list operations in chart mode.
void DrawBar(int v, int state, bool erase);  // state 1 normal, 2 cursor, 3 reference
void RedrawChart();                          // every bar shown (and the overview strip)
void DrawMarkers(bool all);                  // the cursor's marker only, or every shown one

}  // namespace charts
