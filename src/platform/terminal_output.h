// The ANSI writer of the terminal front end: brings the terminal from what it shows to the
// cell array by sending only the changed runs, each after its cursor position and with only
// the colour changes it needs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform::terminal_output {

enum class ColourDepth { Ansi16, Palette256, TrueColour };

// COLORTERM "truecolor"/"24bit": exact VGA colours; TERM naming 256 colours: the nearest of
// the 256-colour palette; else the 16 ANSI colours.
ColourDepth DepthFromEnvironment(const char* colorterm, const char* term);

// The VGA colour that ANSI colour number ansi (0..15) stands for, as "rgb:RR/GG/BB": what
// the palette is set to where the 16 ANSI colours are used.
std::string VgaColourOfAnsi(int ansi);

// The SGR parameters (without CSI and "m") that select a DOS colour 0..15.
std::string ForegroundParams(ColourDepth depth, int dosColour);
std::string BackgroundParams(ColourDepth depth, int dosColour);

class AnsiWriter {
 public:
  explicit AnsiWriter(ColourDepth depth) : depth_(depth) { Invalidate(); }
  // Where the 80×25 area starts in the terminal (0-based column and row).
  void SetOrigin(int column, int row);
  // After the terminal was cleared: nothing it shows is known.
  void Invalidate();
  // Appends to out what the terminal needs to show the screen. blinkVisible: the phase of
  // blinking cells (their character shows only in the visible phase).
  void Frame(const ScreenState& screen, bool blinkVisible, std::string& out);
  // Whether the last frame held blinking cells (the front end then times the blink).
  bool HasBlink() const { return hasBlink_; }

 private:
  struct Shown {
    std::uint8_t ch = 0, fg = 0, bg = 0;
    bool valid = false;
  };
  ColourDepth depth_;
  Shown shown_[kScreenRows][kScreenCols];
  int originColumn_ = 0, originRow_ = 0;
  int fg_ = -1, bg_ = -1;                   // colours the terminal is set to, -1 unknown
  int cursorColumn_ = -1, cursorRow_ = -1;  // terminal cursor within the area, -1 unknown
  int cursorShown_ = -1;                    // cursor visibility sent, -1 unknown
  bool hasBlink_ = false;
};

}  // namespace platform::terminal_output
