// The status line on row 24 and the floating panel of the 49 numbers.
#pragma once

#include <cstdint>

namespace shell {

extern bool PanelVisible;

void DrawStatusLine(const std::uint8_t chosen[49]);
void DrawStatusLine();  // over Chosen of the current system
void NumberPanel(const std::uint8_t flags[49], bool show, int x, int y);
void TogglePanel(int x, int y);
// Panel discipline helpers: hide before opening a window, show again after it closed.
void HidePanel();
void ShowPanel(int x, int y);

}  // namespace shell
