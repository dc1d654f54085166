// What runs once before the menu bar is drawn: disk space, home directory, the latest draw,
// the statistics, the printer settings, the shaded screen and the about box. Any failure
// ends the application through ui::ExitProgram with its message.
#pragma once

namespace history {

void StartupChecks();
// After the menu bar is drawn: message 104 naming the damaged last record of the history,
// when the start had to take an earlier draw as the latest (ReadLatestDraw).
void TellDamagedLastDraw();

// Step 10: every cell gets character 177 in light blue on light gray; the text attribute
// becomes black on light gray.
void ShadeScreen();

}  // namespace history
