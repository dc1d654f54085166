// Argument parsing and the choice of front end; nothing else.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/menu_bar.h"
#include "core/home_directory.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/terminal.h"

namespace {

constexpr int kUsageError = 2;

struct Options {
  bool headless = false;
  std::string keys, screenFile, attrsFile, clock, home;
  bool clockGiven = false;
  bool mono = false;
  std::vector<std::string> rest;  // the system name, if any
};

void Usage(const char* problem) {
  std::fprintf(stderr,
               "quintara: %s\n"
               "usage: quintara [--home DIR] [--mono] [SYSTEM]\n"
               "       quintara --keys FILE|- [--screen FILE] [--attrs FILE]\n"
               "                [--clock \"YYYY-MM-DD HH:MM:SS\"] [--home DIR] [--mono] [SYSTEM]\n"
               "       quintara process [--home DIR] [--archive] SYSTEM\n",
               problem);
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        Usage((a + " needs a value").c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--keys") {
      if (!value(o.keys)) return false;
      o.headless = true;
    } else if (a == "--screen") {
      if (!value(o.screenFile)) return false;
    } else if (a == "--attrs") {
      if (!value(o.attrsFile)) return false;
    } else if (a == "--clock") {
      if (!value(o.clock)) return false;
      o.clockGiven = true;
    } else if (a == "--home") {
      if (!value(o.home)) return false;
    } else if (a == "--mono") {
      o.mono = true;
    } else if (a.size() > 1 && a[0] == '-') {
      Usage(("unknown option " + a).c_str());
      return false;
    } else {
      o.rest.push_back(a);
    }
  }
  if (o.rest.size() > 1) {
    Usage("only one system name may be given");
    return false;
  }
  // The name becomes the start of file names: what the name field would refuse (a "/", a
  // ".", a blank, a character outside the code page) could place the files elsewhere.
  if (!o.rest.empty()) {
    if (!app::IsSystemName(app::FormSystemName(platform::Utf8ToCp737(o.rest[0]).c_str()))) {
      Usage(("\"" + o.rest[0] +
             "\" is no system name: it may hold Latin and Greek letters, digits and "
             "! # $ % & ' ( ) - @ _ ` { } ~")
                .c_str());
      return false;
    }
  }
  // The home directory becomes the current one before the files are written.
  for (std::string* path : {&o.screenFile, &o.attrsFile})
    if (!path->empty()) *path = std::filesystem::absolute(*path).string();
  if (!o.headless && (!o.screenFile.empty() || !o.attrsFile.empty() || o.clockGiven)) {
    Usage("--screen, --attrs and --clock belong to headless mode (--keys)");
    return false;
  }
  return true;
}

bool ReadScript(const std::string& name, std::string& text) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return false;  // it would read as empty
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

void WriteText(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) std::fprintf(stderr, "quintara: cannot write %s\n", path.c_str());
}

// The code the error screen shows for an internal error that reached main.
int FatalCode(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    return 203;  // heap overflow
  } catch (const std::out_of_range&) {
    return 201;  // range check
  } catch (const std::length_error&) {
    return 201;
  } catch (...) {
    return 217;
  }
}

int RunInteractiveOrHeadless(const Options& o) {
  std::string script;
  if (o.headless && !ReadScript(o.keys, script)) {
    std::fprintf(stderr, "quintara: cannot read the key script %s\n", o.keys.c_str());
    return kUsageError;
  }
  if (o.headless) {
    std::string error;
    if (!platform::StartHeadless(script, o.clockGiven ? o.clock : "", error)) {
      std::fprintf(stderr, "quintara: %s\n", error.c_str());
      return kUsageError;
    }
  }

  std::string message;
  if (systems::ChooseHomeDirectory(o.home, message) != 0) {
    std::fprintf(stderr, "quintara: %s\n", message.c_str());
    return 1;
  }
  std::vector<std::string> problems;
  platform::LoadSettings(platform::DiskPath(platform::CurrentDir()) + platform::kSettingsFileName,
                         problems);
  // Said before the screen starts, and once more after the terminal is given back, since the
  // program's screen covers the first telling at once.
  auto tellProblems = [&problems] {
    for (const std::string& p : problems) std::fprintf(stderr, "quintara: %s\n", p.c_str());
    std::fflush(stderr);
  };
  tellProblems();

  const platform::ColourChoice choice = platform::CurrentSettings().colours;
  bool mono = o.mono || choice == platform::ColourChoice::Mono;
  // NO_COLOR is the user's terminal talking; a headless run stays the same everywhere.
  if (!o.headless && choice == platform::ColourChoice::Auto && std::getenv("NO_COLOR") != nullptr &&
      std::getenv("NO_COLOR")[0] != 0)
    mono = true;
  platform::Screen().monochrome = mono;

  // The handlers come first, so that no signal can leave the terminal in raw mode.
  platform::InstallSignalHandlers();
  if (!o.headless) {
    std::string error;
    if (!platform::StartTerminal(mono, error)) {
      std::fprintf(stderr, "quintara: %s\n", error.c_str());
      return 1;
    }
  }

  std::string systemName = o.rest.empty() ? std::string() : platform::Utf8ToCp737(o.rest[0]);
  const char* args[] = {systemName.c_str(), nullptr};
  int status = 0;
  try {
    app::RunProgram(o.rest.empty() ? 0 : 1, args);
  } catch (const platform::ProgramExit& e) {
    status = e.status;
  } catch (const platform::ScriptEnded&) {
    status = 0;
  } catch (const platform::TerminationForced&) {
    // A termination request that the program's loops did not pass on to the main loop.
    try {
      app::ShellPhase(app::Phase::EmergencyExit);
    } catch (...) {
    }
    status = 0;
  } catch (...) {
    int code = FatalCode(std::current_exception());
    try {
      app::FatalError(code);
    } catch (const platform::ProgramExit& e) {
      status = e.status;
    } catch (const platform::ScriptEnded&) {
      status = 0;
    } catch (...) {
      std::fprintf(stderr, "quintara: internal error %d\n", code);
      status = 0;
    }
  }
  platform::EndPrinterJobs();
  if (o.headless) {
    WriteText(o.screenFile, platform::ScreenTextUtf8());
    WriteText(o.attrsFile, platform::ScreenAttrsText());
  }
  platform::ShutdownFrontEnd();
  if (!o.headless) tellProblems();
  return status;
}

int RunBatch(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return processing::RunBatchCommand(args);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "process") == 0) return RunBatch(argc, argv);
  Options o;
  if (!ParseOptions(argc, argv, o)) return kUsageError;
  return RunInteractiveOrHeadless(o);
}
