#include "core/shipped_data.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace history {

namespace fs = std::filesystem;

std::vector<std::string> ShippedDataDirs() {
  std::vector<std::string> dirs;
#ifdef QUINTARA_DATA_BUILD_DIR
  dirs.push_back(QUINTARA_DATA_BUILD_DIR);
#endif
#ifdef QUINTARA_DATA_INSTALL_DIR
  dirs.push_back(QUINTARA_DATA_INSTALL_DIR);
#endif
  return dirs;
}

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The history holds the user's own draws and is never replaced; the other files are the
// program's own, and a copy from an older build is replaced by the one built now.
bool NeedsCopy(const char* name, const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(to, ec)) return true;
  if (std::string(name) == kShippedFiles[0]) return false;
  return Contents(from) != Contents(to);
}

bool HasHistory(const std::string& dir) {
  std::error_code ec;
  return fs::is_regular_file(WithSlash(dir) + kShippedFiles[0], ec);
}

}  // namespace

int InstallShippedData(const std::string& dir, const std::vector<std::string>& shippedDirs,
                       std::string& message) {
  std::string source;
  for (const auto& d : shippedDirs)
    if (HasHistory(d)) {
      source = WithSlash(d);
      break;
    }
  if (source.empty()) return 0;
  int copied = 0;
  for (const char* name : kShippedFiles) {
    std::error_code ec;
    fs::path to = fs::path(WithSlash(dir) + name);
    fs::path from = fs::path(source + name);
    if (!fs::is_regular_file(from, ec) || !NeedsCopy(name, from, to)) continue;
    // Copied aside and renamed into place: an interrupted first start leaves no torn file
    // that the next start would take for the history.
    fs::path temp = to;
    temp += ".part";
    fs::remove(temp, ec);
    fs::copy_file(from, temp, ec);
    if (!ec) {
      fs::permissions(temp,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read,
                      ec);
      // The history is read-only except while the program writes it.
      if (!ec && std::string(name) == kShippedFiles[0])
        fs::permissions(temp,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
      if (!ec) fs::rename(temp, to, ec);
    }
    if (ec) {
      message = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return -1;
    }
    ++copied;
  }
  return copied;
}

int ResolveHomeDirectory(const HomeInputs& in, std::string& home, std::string& message) {
  if (!in.homeArg.empty()) {
    std::error_code ec;
    if (!fs::is_directory(in.homeArg, ec)) {
      message = "the home directory " + in.homeArg +
                (fs::exists(in.homeArg, ec) ? " is not a directory" : " does not exist");
      return 1;
    }
    home = WithSlash(in.homeArg);
    return 0;
  }
  if (!in.currentDir.empty() && HasHistory(in.currentDir)) {
    home = WithSlash(in.currentDir);
    return 0;
  }
  std::string base;
  if (!in.xdgDataHome.empty() && in.xdgDataHome[0] == '/')  // relative values are ignored
    base = WithSlash(in.xdgDataHome);
  else if (!in.userHome.empty())
    base = WithSlash(in.userHome) + ".local/share/";
  else {
    message = "no home directory: give --home DIR, or set HOME or XDG_DATA_HOME";
    return 1;
  }
  std::string dir = base + "quintara/";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    message = "cannot create the data directory " + dir + (ec ? ": " + ec.message() : "");
    return 1;
  }
  if (InstallShippedData(dir, in.shippedDirs, message) < 0) return 1;
  home = dir;
  return 0;
}

}  // namespace history
