#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ScreenState;
using platform::terminal_output::AnsiWriter;
using platform::terminal_output::BackgroundParams;
using platform::terminal_output::ColourDepth;
using platform::terminal_output::DepthFromEnvironment;
using platform::terminal_output::ForegroundParams;

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(AnsiWriter, SendsOnlyTheChangedRunsAtTheirPositions) {
  auto screen = std::make_unique<ScreenState>();
  screen->cursorVisible = false;
  AnsiWriter writer(ColourDepth::Ansi16);
  writer.SetOrigin(10, 2);
  std::string first;
  writer.Frame(*screen, true, first);
  EXPECT_EQ(Count(first, " "), 80 * 25);

  std::string unchanged;
  writer.Frame(*screen, true, unchanged);
  EXPECT_EQ(unchanged, "");

  // A run of three cells on row 5, column 7 (terminal row 7, column 17), in DOS colour 4
  // (red: ANSI 31) on 1 (blue: ANSI 44), and a cell further on in the same colours.
  for (int x = 7; x <= 9; ++x)
    screen->cells[4][x - 1] = {static_cast<std::uint8_t>('A' + x - 7), 0x14};
  screen->cells[4][19] = {0xB3, 0x14};  // │
  std::string change;
  writer.Frame(*screen, true, change);
  EXPECT_EQ(change, "\x1b[7;17H\x1b[31;44mABC\x1b[7;30H│");
}

TEST(AnsiWriter, BlinkIsTimedByTheProgramAndCursorFollows) {
  auto screen = std::make_unique<ScreenState>();
  screen->cells[0][0] = {'X', 0x8C};  // blinking light red on black
  screen->cursorVisible = true;
  screen->cursorX = 3;
  screen->cursorY = 2;
  AnsiWriter writer(ColourDepth::Ansi16);
  std::string on, off;
  writer.Frame(*screen, true, on);
  EXPECT_TRUE(writer.HasBlink());
  EXPECT_NE(on.find("\x1b[91;40mX"), std::string::npos);
  EXPECT_NE(on.find("\x1b[2;3H\x1b[?25h"), std::string::npos);
  writer.Frame(*screen, false, off);
  EXPECT_EQ(off, "\x1b[1;1H \x1b[2;3H");
}

TEST(AnsiColours, ExactVgaInTrueColourNearestIn256AndSwappedIn16) {
  EXPECT_EQ(DepthFromEnvironment("truecolor", "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(DepthFromEnvironment("24bit", nullptr), ColourDepth::TrueColour);
  EXPECT_EQ(DepthFromEnvironment(nullptr, "xterm-256color"), ColourDepth::Palette256);
  EXPECT_EQ(DepthFromEnvironment("", "linux"), ColourDepth::Ansi16);
  EXPECT_EQ(ForegroundParams(ColourDepth::TrueColour, 6), "38;2;170;85;0");  // brown
  EXPECT_EQ(BackgroundParams(ColourDepth::TrueColour, 1), "48;2;0;0;170");
  EXPECT_EQ(ForegroundParams(ColourDepth::Palette256, 15), "38;5;231");
  EXPECT_EQ(ForegroundParams(ColourDepth::Palette256, 0), "38;5;16");
  EXPECT_EQ(ForegroundParams(ColourDepth::Ansi16, 1), "34");   // blue
  EXPECT_EQ(ForegroundParams(ColourDepth::Ansi16, 4), "31");   // red
  EXPECT_EQ(ForegroundParams(ColourDepth::Ansi16, 14), "93");  // yellow
  EXPECT_EQ(BackgroundParams(ColourDepth::Ansi16, 3), "46");   // cyan
  EXPECT_EQ(BackgroundParams(ColourDepth::Ansi16, 6), "43");   // brown
}

}  // namespace
