/*
 * Enters the directory named by homeArg, if one is given, and records the resulting current
 * directory in HomeDir; a failed change answers 3 and leaves HomeDir alone.
 */
#include "systems/home_directory.h"

#include "platform/cp737.h"
#include "platform/files.h"
#include "systems/system_files.h"

namespace systems {

// Placeholder: --home or the current directory.
int ChooseHomeDirectory(const std::string& homeArg, std::string& message) {
  if (!homeArg.empty() && platform::ChangeDir(platform::Utf8ToCp737(homeArg)) != 0) {
    message = "cannot enter the home directory " + homeArg;
    return 3;
  }
  HomeDir = platform::CurrentDir();
  return 0;
}

}  // namespace systems
