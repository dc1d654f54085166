// The I/O result of the last file operation, as DOS kept it: 0, or the DOS error number
// the messages are written for (files.h maps the Linux errors onto them). The retry idiom
// stores it and the error dialogs show it.
#pragma once

#include <cstdint>

namespace platform {

extern std::int32_t LastError;  // NOLINT: program-wide, as the program was designed

}  // namespace platform
