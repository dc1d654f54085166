// The status line on row 24 and the floating panel of the 49 numbers.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

extern bool PanelVisible;  // the panel is wanted (F6)

// Row 24 with the chosen count of the 49 flags passed (the numbers editor passes its
// working marks), the current method's pattern, the active conditions, the developed
// columns when more than 6 are chosen, and the simulated columns when a simulation exists.
void DrawStatusLine(const std::uint8_t chosen[49]);
void DrawStatusLine();  // over Chosen of the current system
// show: pushes and draws the panel at (x, y), moved up by 9 rows when it would reach below
// row 21; clears PanelVisible when the area cannot be saved; nothing when already shown.
// !show: pops the panel's window, only when it is the topmost window.
void NumberPanel(const std::uint8_t flags[49], bool show, int x, int y);
// F6: flips PanelVisible and hides the panel or shows it at (x, y) over Chosen.
void TogglePanel(int x, int y);
// Panel discipline helpers: hide before opening a window, show again after it closed.
void HidePanel();              // no-op when the panel is not shown; PanelVisible kept
void ShowPanel(int x, int y);  // only when PanelVisible (over Chosen)
bool PanelShown();             // the panel's window is on the stack

// Shown in the last cell of the status line (the statistics list's reference mark).
extern bool ShowRefMark;
// The name of the current system's distribution pattern ("111111" … "6").
std::string CurrentPatternName();
// The number of simulated columns stored in the simulation record (0 without one).
std::uint32_t SimulatedColumns();

void ResetStatusState();

}  // namespace shell
