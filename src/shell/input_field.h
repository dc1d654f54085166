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
// Draws the box (push, shadow, frame, items in black on light gray with brown hot letters).
// Answers PushWindow's result; on -1 nothing is drawn.
int DrawMenuBox(int x, int y, int x2, int y2, const MenuItem* items, int count);
// Paints item `index` (0-based) highlighted (white on blue) or normal.
void PaintMenuItem(int x, int y, const MenuItem& item, int index, int width, bool highlighted);

}  // namespace shell
