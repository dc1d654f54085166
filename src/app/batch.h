// Commands that work without the screen ("quintara process SYSTEM", …).
#pragma once

#include <string>

namespace processing {

// "quintara process [--home DIR] [--archive] SYSTEM", its options parsed (UTF-8 as typed).
// Answers the exit status: 0 processed, 2 refused, 1 failed on the way.
int RunProcessCommand(const std::string& home, const std::string& system, bool archive);

}  // namespace processing
