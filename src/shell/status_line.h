// The status line on row 24 and the floating panel of the 49 numbers.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

extern bool PanelVisible;

void DrawStatusLine(const std::uint8_t chosen[49]);
void DrawStatusLine();  // over Chosen of the current system
void NumberPanel(const std::uint8_t flags[49], bool show, int x, int y);
void TogglePanel(int x, int y);
// Panel discipline helpers: hide before opening a window, show again after it closed.
void HidePanel();
void ShowPanel(int x, int y);  // only when PanelVisible
bool PanelShown();             // the panel's window is on the stack

// Shown in the last cell of the status line (the statistics list's reference mark).
extern bool ShowRefMark;
// The name of the current system's distribution pattern ("111111" … "6").
std::string CurrentPatternName();
// The number of simulated columns stored in the simulation record (0 without one).
std::uint32_t SimulatedColumns();

void ResetStatusState();

}  // namespace shell
