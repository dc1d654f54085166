// The file set of the current system and the state that goes with it.
#pragma once

#include <string>

namespace systems {

extern bool ParamsDirty;    // SystemParams changed since the last save
extern bool HasAnalysis;    // the .AN_ file of the system exists and is loaded
extern bool HasSimulation;  // the .EM_ file of the system exists and is loaded
extern std::string WorkDir; // code page 737, ends with "/"
extern std::string HomeDir; // code page 737, ends with "/"

// Forms the system's file names from shell::SystemName (clears ParamsDirty, PanelVisible).
void FormFileNames();
// Loads the current system's files; answers 0 on success, else the error that stopped it.
int LoadSystem();
// Saves SystemParams when ParamsDirty is set (clears it on success); answers LastError.
int SaveParams();
// The crash path: saves SystemParams with async-signal-safe calls only, no dialogs.
void EmergencySaveParams();

}  // namespace systems
