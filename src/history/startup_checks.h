#pragma once



namespace history {

void StartupChecks();

}  // namespace history
