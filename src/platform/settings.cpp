#include "platform/settings.h"

#include <ini.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/cp737.h"

namespace platform {

namespace {

Settings DefaultSettings() {
  Settings s;
  s.contactLine = std::string("  ΕΠΙΚΟΙΝΩΝΗΣΤΕ ΜΕ ΤΟΝ ΠΡΟΜΗΘΕΥΤΗ ΤΟΥ ΠΡΟΓΡΑΜΜΑΤΟΣ"_cp);
  s.makerLines = {std::string("Συστήματα για το Λόττο 6/49"_cp),
                  std::string("για τερματικά Linux"_cp)};
  for (int i = 0; i < 3; ++i)
    s.printers[i] = {PrinterDestination::Kind::File, "LPT" + std::to_string(i + 1) + ".prn"};
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ParseSwitch(std::string_view value, bool& out) {
  std::string v = Lower(value);
  if (v == "on" || v == "yes" || v == "true" || v == "1") {
    out = true;
    return true;
  }
  if (v == "off" || v == "no" || v == "false" || v == "0") {
    out = false;
    return true;
  }
  return false;
}

bool ParseDestination(std::string_view value, PrinterDestination& out) {
  if (Lower(value) == "off") {
    out = {PrinterDestination::Kind::Off, ""};
    return true;
  }
  std::size_t colon = value.find(':');
  if (colon == std::string_view::npos || colon + 1 >= value.size()) return false;
  std::string kind = Lower(value.substr(0, colon));
  std::string target(value.substr(colon + 1));
  if (kind == "file")
    out = {PrinterDestination::Kind::File, target};
  else if (kind == "device")
    out = {PrinterDestination::Kind::Device, target};
  else if (kind == "cups")
    out = {PrinterDestination::Kind::Cups, target};
  else
    return false;
  return true;
}

// One pass over the file. The reader hands inih one line at a time and counts them, so
// every problem can name its line; a line inih could not parse is one the handler never saw.
struct Parse {
  std::FILE* file = nullptr;
  int line = 0;
  bool lineHandled = true;
  std::string lineText;
  Settings settings;
  bool makersGiven = false;
  std::vector<std::string>* problems = nullptr;

  void Problem(const std::string& what) {
    problems->push_back("quintara.ini, line " + std::to_string(line) + ": " + what);
  }
  // Called when the next line is fetched or the file ends.
  void FinishLine() {
    if (lineHandled) return;
    lineHandled = true;
    std::string_view t = lineText;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() &&
           (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\t'))
      t.remove_suffix(1);
    if (t.empty() || t.front() == ';' || t.front() == '#') return;
    if (t.front() == '[' && t.back() == ']') {
      Problem("sections are not used here: " + std::string(t));
      return;
    }
    Problem("not a \"key = value\" line: " + std::string(t));
  }
};

char* ReadLine(char* buffer, int size, void* stream) {
  auto* p = static_cast<Parse*>(stream);
  p->FinishLine();
  char* got = std::fgets(buffer, size, p->file);
  if (got == nullptr) return nullptr;
  ++p->line;
  p->lineHandled = false;
  p->lineText = got;
  return got;
}

int Handle(void* user, const char* section, const char* name, const char* value) {
  auto* p = static_cast<Parse*>(user);
  p->lineHandled = true;
  if (section != nullptr && section[0] != 0) {
    p->Problem(std::string("\"") + name + "\" stands in section [" + section +
               "]; the settings are not in sections");
    return 1;
  }
  std::string key = Lower(name);
  std::string_view v = value;
  Settings& s = p->settings;
  if (key == "contact") {
    s.contactLine = Utf8ToCp737(v);
  } else if (key == "maker1" || key == "maker2" || key == "maker3") {
    if (!p->makersGiven) {
      s.makerLines.assign(3, std::string());
      p->makersGiven = true;
    }
    s.makerLines[key[5] - '1'] = Utf8ToCp737(v);
  } else if (key == "sound") {
    if (!ParseSwitch(v, s.sound))
      p->Problem("sound must be on or off, not \"" + std::string(v) + "\"");
  } else if (key == "colours" || key == "colors") {
    std::string c = Lower(v);
    if (c == "auto")
      s.colours = ColourChoice::Auto;
    else if (c == "colour" || c == "color")
      s.colours = ColourChoice::Colour;
    else if (c == "mono")
      s.colours = ColourChoice::Mono;
    else
      p->Problem("colours must be auto, colour or mono, not \"" + std::string(v) + "\"");
  } else if (key == "printer1" || key == "printer2" || key == "printer3") {
    if (!ParseDestination(v, s.printers[key[7] - '1']))
      p->Problem(key + " must be file:PATH, device:PATH, cups:QUEUE or off, not \"" +
                 std::string(v) + "\"");
  } else {
    p->Problem("unknown setting \"" + std::string(name) + "\"");
  }
  return 1;
}

Settings& Current() {
  static Settings settings = DefaultSettings();
  return settings;
}

}  // namespace

Settings& CurrentSettings() {
  return Current();
}

void ResetSettings() {
  Current() = DefaultSettings();
}

void LoadSettings(const std::string& utf8Path, std::vector<std::string>& problems) {
  std::FILE* f = std::fopen(utf8Path.c_str(), "r");
  if (f == nullptr) return;
  Parse p;
  p.file = f;
  p.settings = DefaultSettings();
  p.problems = &problems;
  ini_parse_stream(&ReadLine, &p, &Handle, &p);
  p.FinishLine();
  std::fclose(f);
  if (p.makersGiven) {
    // Trailing empty maker lines are not lines of the about box.
    while (!p.settings.makerLines.empty() && p.settings.makerLines.back().empty())
      p.settings.makerLines.pop_back();
  }
  Current() = std::move(p.settings);
}

}  // namespace platform
