#pragma once



namespace systems {

void HelpViewer();

}  // namespace systems
