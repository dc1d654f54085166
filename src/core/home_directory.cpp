#include "core/home_directory.h"

#include <cstdlib>

#include "core/shipped_data.h"
#include "core/system_files.h"
#include "platform/cp737.h"
#include "platform/files.h"

namespace systems {

int ChooseHomeDirectory(const std::string& homeArg, std::string& message) {
  history::HomeInputs in;
  in.homeArg = homeArg;
  in.currentDir = platform::Cp737ToUtf8(platform::CurrentDir());
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) in.xdgDataHome = xdg;
  if (const char* user = std::getenv("HOME")) in.userHome = user;
  in.shippedDirs = history::ShippedDataDirs();
  std::string home;
  if (history::ResolveHomeDirectory(in, home, message) != 0) return 3;
  if (platform::ChangeDir(platform::Utf8ToCp737(home)) != 0) {
    message = "cannot enter the home directory " + home;
    return 3;
  }
  HomeDir = platform::CurrentDir();
  return 0;
}

}  // namespace systems
