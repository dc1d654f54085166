#include "systems/system_files.h"

namespace systems {

bool ParamsDirty = false;
bool HasAnalysis = false;
bool HasSimulation = false;
std::string WorkDir;
std::string HomeDir;

// Placeholders until the file set is built.
void FormFileNames() { ParamsDirty = false; }
int LoadSystem() { return 2; }
int SaveParams() { ParamsDirty = false; return 0; }
void EmergencySaveParams() {}

}  // namespace systems
