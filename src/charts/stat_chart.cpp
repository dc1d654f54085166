#include "charts/stat_chart.h"

namespace charts {

// The chart view is not built yet: Ctrl+G leaves the text list as it is, and nothing can
// put the list into chart mode, so the drawing entry points are never reached.
void ShowChart() {}
void DrawBar(int v, int state, bool erase) {
  (void)v;
  (void)state;
  (void)erase;
}
void RedrawChart() {}
void DrawMarkers(bool all) {
  (void)all;
}

}  // namespace charts
