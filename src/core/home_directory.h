// Choosing the home directory at start.
#pragma once

#include <string>

namespace systems {

// homeArg: the --home option (UTF-8), empty when not given. Changes the current directory
// to the home directory and sets HomeDir. Answers 0, or an error text (UTF-8) in message.
int ChooseHomeDirectory(const std::string& homeArg, std::string& message);

}  // namespace systems
