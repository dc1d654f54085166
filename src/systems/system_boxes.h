// The boxes of the Files menu that create, open and delete systems.
#pragma once

#include <string_view>

namespace systems {

// A new system (mode 'n') or a copy of the current one (mode 'c') named name.
void CreateSystem(std::string_view name, char mode);
// The entry box at (x, y): mode 'p' asks a path (SetWorkDir), 'n' and 'c' a name.
void NameEntryBox(int x, int y, char mode);
// The list of the systems in WorkDir, then the switch to the chosen one.
void OpenSystem(int x, int y, std::string_view extension);
// The two deletion choices: the proposed columns only, or the whole name.
void DeleteBox(int x, int y);

}  // namespace systems
