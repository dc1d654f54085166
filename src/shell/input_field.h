// ReadField (the only text input), the scroll marks of lists, and the pull-down menu box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Character classes: 'L' digits, 'N' name characters, 'P' path characters.
bool InFieldClass(std::uint8_t key, char fieldClass);
std::string ReadField(int x, int y, int length, std::uint8_t firstKey, char fieldClass);

void ScrollMarks(std::int32_t first, std::int32_t last, std::int32_t top, std::int32_t bottom,
                 std::uint8_t background, std::uint8_t arrowColour, std::uint8_t frameColour, int x,
                 int y);

// One item of a pull-down menu: its text and the 0-based offset of its hot letter.
struct MenuItem {
  std::string_view text;  // code page 737
  int hotOffset;
};
// Draws the box with its frame at (x, y)-(x2, y2): pushes (x, y, x2 + 2, y2 + 1), draws the
// shadow, the frame in white on light gray and item i (0-based) at (x + 1, y + 1 + i) in
// black on light gray with its hot letter brown. Answers PushWindow's result; on -1
// nothing is drawn (the menu then returns 0). Closing the menu is PopWindow(0).
int DrawMenuBox(int x, int y, int x2, int y2, const MenuItem* items, int count);
// Repaints the attributes of item `index` (0-based) of the box at (x, y) over columns
// x + 1 .. x + width: white on blue when highlighted, else black on light gray with the hot
// letter brown. Characters are left as they are.
void PaintMenuItem(int x, int y, const MenuItem& item, int index, int width, bool highlighted);

}  // namespace shell
