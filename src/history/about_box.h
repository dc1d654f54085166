// The about box: the shaded screen dissolves towards the centre while the title, the
// version and the maker's lines are typed out; the credit line is left on row 25.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace history {

inline constexpr std::string_view kProgramTitle = "Quintara Lotto";
inline constexpr std::string_view kProgramVersion = "v1.201";

// The maker's lines of rows 13 to 15 (the settings' lines, at most three).
std::vector<std::string> MakerLines();
// Byte 0, the title, "   ", the version, "    ", then the maker's lines separated by three
// blanks; cut to 80 characters.
std::string BuildCreditLine(const std::vector<std::string>& makerLines);
// The first column of a text centred on an 80-column row: x0 + 1 with
// x0 = (80 − length) / 2 rounded to the nearest whole number, a half rounding up.
int CentredColumn(std::size_t length);

// Runs the about box over the shaded screen and sets ui::CreditLine. A key pressed
// stops it early and is left for the menu bar.
void AboutBox();

}  // namespace history
