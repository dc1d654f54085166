// Commands that work without the screen ("quintara process SYSTEM", …).
#pragma once

#include <string>
#include <vector>

namespace processing {

// args: the command and its arguments, as typed (UTF-8). Answers the exit status.
int RunBatchCommand(const std::vector<std::string>& args);

}  // namespace processing
