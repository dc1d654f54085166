// The help viewer (F1 everywhere) and the help file it shows.
//
// The help file, HomeDir + "Help.SD_", is a file of 77-byte records, one per line: the
// length n (0..76), then the line's n bytes in code page 737. A few bytes inside a line
// are shown as blanks and switch the colour of the text that follows:
//   240 blink on (128 added), 244 yellow, 245 light red, 246 light green, 247 white,
//   253 light gray; 248, 252 and 254 are blanks that change nothing.
// The colour carries over from one line to the next; the viewer starts in green.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace systems {

inline constexpr std::size_t kHelpRecordSize = 77;
inline constexpr std::size_t kHelpLineMax = 76;
inline constexpr int kHelpRows = 22;

inline constexpr std::uint8_t kHelpBlink = 240;
inline constexpr std::uint8_t kHelpYellow = 244;
inline constexpr std::uint8_t kHelpLightRed = 245;
inline constexpr std::uint8_t kHelpLightGreen = 246;
inline constexpr std::uint8_t kHelpWhite = 247;
inline constexpr std::uint8_t kHelpLightGray = 253;

// The first line shown when the help opens, remembered between openings; back to 1 on every
// reset of the parameters and every load of a system.
extern int HelpTop;

// Shows the help file full screen (F1). Gives up quietly when the user gives up on an error.
void HelpViewer();

// HomeDir + "Help.SD_".
std::string HelpFilePath();

// The help source (UTF-8 with colour marks, the format documented in data/help.txt and
// tools/build_help.cpp) as the records of the help file. Answers false with a message
// ("line 12: ...") on the first line it cannot take.
bool BuildHelpRecords(std::string_view source, std::string& records, std::string& error);

}  // namespace systems
