// ReadField (the only text input), the scroll marks of lists, and the pull-down menu box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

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

// The item (1..count) whose hot keys (four bytes each: its letter in Greek and Latin, both
// cases) hold key; 0 when none does.
int MenuHotItem(const std::uint8_t (*hotKeys)[4], int count, std::uint8_t key);

// The highlighted item (1..count) of a menu box drawn by DrawMenuBox at (x, y).
class MenuCursor {
 public:
  MenuCursor(int x, int y, const MenuItem* items, int count, int width)
      : x_(x), y_(y), items_(items), count_(count), width_(width) {}
  int item() const { return item_; }
  // Highlights `item` (a remembered one outside 1..count gives 1) without repainting.
  void Show(int item);
  // Moves the highlight, repainting the row it leaves and the row it reaches.
  void Select(int item);
  // Where Down and Up (wrapping round), Home and End lead; 0 for another scan code.
  int Target(std::uint8_t scan) const;

 private:
  void Paint(int item, bool highlighted) const {
    PaintMenuItem(x_, y_, items_[item - 1], item - 1, width_, highlighted);
  }
  int x_, y_;
  const MenuItem* items_;
  int count_, width_;
  int item_ = 1;
};

}  // namespace ui
