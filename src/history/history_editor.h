// The winning-columns editor: a full-screen list of the draws, 18 at a time, from which
// the user corrects a draw (F3) or appends a new one (F4). Opened from the Misc menu.
#pragma once

namespace history {

// Opens the history for writing, runs the list, closes the file (read-only again) and
// brings the statistics up to date when anything changed.
void WinningColumnsEditor();

}  // namespace history
