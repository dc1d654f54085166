#include "platform/terminal.h"

namespace platform {

bool StartTerminal(bool, std::string& error) {
  error = "the terminal front end is not built yet; use --keys";
  return false;
}

}  // namespace platform
