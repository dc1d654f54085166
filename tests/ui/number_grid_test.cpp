#include "ui/number_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "ui/text_writer.h"

namespace ui {
namespace {
std::string CellsAt(int x, int y, int len) {
  std::string s;
  for (int i = 0; i < len; ++i) s += static_cast<char>(platform::CellAt(x + i, y).ch);
  return s;
}

void ClearScreen() {
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) platform::CellAt(x, y) = {' ', 7};
}

TEST(NumberGrid, NumbersSitAtTheirCouponPlaces) {
  ClearScreen();
  struct {
    int n, x, y;
  } places[] = {{1, 3, 10}, {10, 30, 10}, {11, 3, 11}, {49, 27, 14}};
  for (const auto& p : places) {
    DrawGridNumber(2, 9, p.n, 0x1E);
    EXPECT_EQ(CellsAt(p.x - 1, p.y, 3),
              p.n < 10 ? "  " + std::to_string(p.n) : " " + std::to_string(p.n))
        << p.n;
    EXPECT_EQ(platform::CellAt(p.x, p.y).attr, 0x1E);
    EXPECT_EQ(platform::CellAt(p.x + 1, p.y).attr, 0x1E);
    EXPECT_EQ(platform::CellAt(p.x - 1, p.y).attr, 7);
  }
  // Outside 1..49 nothing is written.
  ClearScreen();
  DrawGridNumber(2, 9, 0, 0x1E);
  DrawGridNumber(2, 9, 50, 0x1E);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(CellsAt(1, y, 80), std::string(80, ' '));
}

TEST(NumberGrid, WholeGridInTheTextAttribute) {
  ClearScreen();
  ui::SetTextAttr(0x70);
  DrawNumberGrid(2, 9);
  EXPECT_EQ(CellsAt(2, 10, 30), "  1  2  3  4  5  6  7  8  9 10");
  EXPECT_EQ(CellsAt(2, 14, 27), " 41 42 43 44 45 46 47 48 49");
  EXPECT_EQ(CellsAt(29, 14, 3), "   ");
  EXPECT_EQ(platform::CellAt(30, 13).attr, 0x70);
  ui::ResetTextWriter();
}

}  // namespace
}  // namespace ui
