// The bar-chart view of the statistics list (Ctrl+G in either editor), drawn with the
// graphics layer on its 640×480 framebuffer: one bar per value for one of five statistics,
// the labels and the allowed / chosen markers under the bars, a legend, and for long lists
// an overview strip of every value. The list operations of stat_list.h call the drawing
// entry points below while ChartMode is set. The geometry is chart_geometry.h; how the
// framebuffer reaches the user is the front end's business.
//
// Every graphics call that reports a result is tested: on a failure LastError gets the code,
// GraphErrorDialog is shown, and the drawing step in progress (a bar, the heading, a set of
// markers) is given up; the chart stays open.
//
// Beyond the list's own keys, P (Greek Π) writes the chart as a PNG file into the home
// directory, named after the system, the list and the statistic, and tells where on the
// status line under the chart.
#pragma once

#include <string>

namespace charts {

// Opens the chart over the current List and returns when the user leaves it (or at once
// when it cannot open); the text screen of the editor is back afterwards.
void ShowChart();

// Drawing entry points used by the list operations in chart mode.
void DrawBar(int v, int state, bool erase);  // state 1 normal, 2 cursor, 3 reference
void RedrawChart();                          // every bar shown (and the overview strip)
void DrawMarkers(bool all);                  // the cursor's marker only, or every shown one
// What the digit keys do: the heading, the scale and every bar for ChartStat.
void RedrawChartStatistic();

// The file name (UTF-8, no directory) of the chart's picture for the current list and
// ChartStat.
std::string ChartPictureName();

}  // namespace charts
