#include "systems/help_viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "processing/params.h"
#include "shell/colours.h"
#include "shell/input_field.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/system_files.h"

namespace systems {

int HelpTop = 1;

namespace {

using namespace platform::keys;
constexpr int kLastTextColumn = 73;  // a shorter line is blanked up to here

void ResetHelpTop() {
  HelpTop = 1;
}
const bool kHookRegistered = (processing::AddParamsResetHook(&ResetHelpTop), true);

bool IsBlankByte(std::uint8_t b) {
  switch (b) {
    case kHelpBlink:
    case kHelpYellow:
    case kHelpLightRed:
    case kHelpLightGreen:
    case kHelpWhite:
    case kHelpLightGray:
    case 248:
    case 252:
    case 254:
      return true;
    default:
      return false;
  }
}

// The open help file: closed and made read-only again however the viewer ends (Alt-X ends
// the program from inside it).
struct OpenHelpFile {
  platform::FileHandle file;
  std::string path;
  ~OpenHelpFile() {
    if (file.IsOpen()) platform::CloseFile(file);
    platform::SetReadOnly(path, true);
  }
};

struct Viewer {
  platform::FileHandle& file;
  int last = 0;
  int top = 1;
  int bottom = kHelpRows;
  std::uint8_t colour = 0;
  std::uint8_t record[kHelpRecordSize] = {};

  void DrawLine(int row) {
    const int n = std::min<int>(record[0], static_cast<int>(kHelpLineMax));
    const std::uint8_t blue = shell::ColorTable[shell::Blue];
    for (int p = 1; p <= n; ++p) {
      const std::uint8_t b = record[p];
      switch (b) {
        case kHelpBlink:
          colour = static_cast<std::uint8_t>(colour + shell::kBlink);
          break;
        case kHelpYellow:
          colour = shell::ColorTable[shell::Yellow];
          break;
        case kHelpLightRed:
          colour = shell::ColorTable[shell::LightRed];
          break;
        case kHelpLightGreen:
          colour = shell::ColorTable[shell::LightGreen];
          break;
        case kHelpWhite:
          colour = shell::ColorTable[shell::White];
          break;
        case kHelpLightGray:
          colour = shell::ColorTable[shell::LightGray];
          break;
        default:
          break;
      }
      const char shown = IsBlankByte(b) ? ' ' : static_cast<char>(b);
      shell::WriteAt(p + 2, row, static_cast<std::uint8_t>(blue * 16 + colour),
                     std::string_view(&shown, 1));
    }
    if (n + 3 <= kLastTextColumn)
      shell::WriteAt(n + 3, row, shell::Attr(shell::Blue, shell::Blue),
                     std::string(static_cast<std::size_t>(kLastTextColumn - (n + 3) + 1), ' '));
  }

  // Lines past the end of a short file are shown empty.
  bool DrawPage() {
    for (int i = top; i <= bottom; ++i) {
      const int row = i - top + 2;
      if (i > last) {
        record[0] = 0;
        DrawLine(row);
        continue;
      }
      const std::uint64_t offset = static_cast<std::uint64_t>(i - 1) * kHelpRecordSize;
      if (shell::Retry([&] { return platform::SeekTo(file, offset); }) != 0) return false;
      std::uint8_t buffer[kHelpRecordSize];
      if (shell::Retry([&] { return platform::ReadBytes(file, buffer, sizeof buffer); }) == 0)
        std::memcpy(record, buffer, sizeof record);
      DrawLine(row);
    }
    return true;
  }

  void Run() {
    using shell::Attr;
    shell::SetTextAttr(Attr(shell::Blue, shell::LightGray));
    shell::DrawFrame(1, 1, 80, 24, 3);
    shell::WriteAt(2, 1, Attr(shell::Blue, shell::LightGray), "╡"_cp);
    shell::WriteAt(3, 1, Attr(shell::Blue, shell::LightGreen), "Βοήθεια"_cp);
    shell::WriteAt(10, 1, Attr(shell::Blue, shell::LightGray), "╞"_cp);
    top = std::clamp(HelpTop, 1, std::max(1, last - (kHelpRows - 1)));
    bottom = top + kHelpRows - 1;
    colour = shell::ColorTable[shell::Green];
    if (!DrawPage()) return;
    for (;;) {
      shell::ScrollMarks(1, last, top, bottom, shell::Blue, shell::Yellow, shell::LightGray, 80,
                         24);
      const std::uint8_t key = platform::ReadKey();
      if (key == kEsc) {
        HelpTop = top;
        return;
      }
      if (key != 0) continue;
      const std::uint8_t scan = platform::ReadKey();
      int move = 0;
      switch (scan) {
        case kAltX:
          if (shell::ShowMessage(0) == 1) shell::ExitProgram(shell::NoMessage);
          continue;
        case kUp:
          if (top > 1) move = -1;
          break;
        case kDown:
          if (bottom < last) move = 1;
          break;
        case kPgUp:
          if (top > 1) move = -std::min(kHelpRows, top - 1);
          break;
        case kPgDn:
          if (bottom < last) move = std::min(kHelpRows, last - bottom);
          break;
        case kCtrlPgUp:
          if (top > 1) move = 1 - top;
          break;
        case kCtrlPgDn:
          if (bottom < last) move = last - bottom;
          break;
        default:
          break;
      }
      if (move == 0) continue;
      top += move;
      bottom += move;
      if (!DrawPage()) return;
    }
  }
};

}  // namespace

std::string HelpFilePath() {
  return HomeDir + "Help.SD_";
}

void HelpViewer() {
  (void)kHookRegistered;
  OpenHelpFile help;
  help.path = HelpFilePath();
  platform::SetReadOnly(help.path, false);
  if (shell::Retry(
          [&] { return platform::OpenFile(help.file, help.path, platform::OpenMode::Read); }) != 0)
    return;
  std::uint64_t size = 0;
  if (platform::FileSize(help.file, size) != 0) size = 0;
  Viewer viewer{help.file};
  viewer.last = static_cast<int>(std::min<std::uint64_t>(size / kHelpRecordSize, 1u << 30));
  if (shell::PushWindow(1, 1, 80, 24) > 0) {
    viewer.Run();
    shell::PopWindow(0);
  }
  shell::Retry([&] { return platform::CloseFile(help.file); });
}

bool BuildHelpRecords(std::string_view source, std::string& records, std::string& error) {
  records.clear();
  error.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '#') continue;  // a comment

    auto fail = [&](std::size_t column, const std::string& what) {
      error =
          "line " + std::to_string(lineNumber) + ", column " + std::to_string(column) + ": " + what;
      return false;
    };
    std::string bytes;
    std::size_t i = 0;
    std::size_t column = 0;
    while (i < line.size()) {
      ++column;
      if (line[i] == '{') {
        const std::size_t close = line.find('}', i + 1);
        if (i + 1 < line.size() && line[i + 1] == '{') {
          bytes += '{';
          i += 2;
          continue;
        }
        if (close == std::string_view::npos)
          return fail(column, "a \"{\" without its \"}\" (write \"{{\" for a brace)");
        const std::string_view mark = line.substr(i + 1, close - i - 1);
        std::uint8_t b = 0;
        if (mark == "B")
          b = kHelpBlink;
        else if (mark == "Y")
          b = kHelpYellow;
        else if (mark == "R")
          b = kHelpLightRed;
        else if (mark == "G")
          b = kHelpLightGreen;
        else if (mark == "W")
          b = kHelpWhite;
        else if (mark == "N")
          b = kHelpLightGray;
        else if (mark == "#")
          b = '#';
        else
          return fail(column, "unknown mark {" + std::string(mark) +
                                  "} (known: {B} {Y} {R} {G} {W} {N} {#} {{)");
        bytes += static_cast<char>(b);
        i = close + 1;
        continue;
      }
      const std::size_t at = i;
      const char32_t c = platform::DecodeUtf8(line, i);
      const int b = c < 0x20 || c == 0x7F ? -1 : platform::UnicodeToCp737(c);
      if (b < 0 || IsBlankByte(static_cast<std::uint8_t>(b))) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        std::string shown =
            c >= 0x20 && c != 0xFFFD ? " \"" + std::string(line.substr(at, i - at)) + "\"" : "";
        return fail(column, std::string("the character ") + code + shown +
                                (b < 0 ? " is not in code page 737"
                                       : " is a colour byte of the help file; use a mark"));
      }
      bytes += static_cast<char>(b);
    }
    if (bytes.size() > kHelpLineMax)
      return fail(1, std::to_string(bytes.size()) + " bytes, but a help line holds at most " +
                         std::to_string(kHelpLineMax));
    std::string record(kHelpRecordSize, ' ');
    record[0] = static_cast<char>(bytes.size());
    std::memcpy(record.data() + 1, bytes.data(), bytes.size());
    records += record;
  }
  return true;
}

}  // namespace systems
