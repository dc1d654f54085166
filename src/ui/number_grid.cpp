#include "ui/number_grid.h"

#include <string>

#include "ui/text_writer.h"
#include "ui/window_stack.h"

namespace ui {

namespace {

std::string TwoDigits(int n) {
  std::string s(2, ' ');
  if (n >= 10) s[0] = static_cast<char>('0' + n / 10);
  s[1] = static_cast<char>('0' + n % 10);
  return s;
}

}  // namespace

int GridColumn(int x, int n) {
  int r = (n - 1) / 10 + 1;
  int p = n - 10 * (r - 1);
  return x - 2 + 3 * p;
}

int GridRow(int y, int n) {
  return y + (n - 1) / 10 + 1;
}

void DrawNumberGrid(int x, int y) {
  for (int n = 1; n <= 49; ++n) WriteAt(GridColumn(x, n), GridRow(y, n), TextAttr, TwoDigits(n));
}

void DrawGridNumber(int x, int y, int n, std::uint8_t colour) {
  if (n < 1 || n > 49) return;
  WriteAt(GridColumn(x, n), GridRow(y, n), colour, TwoDigits(n));
}

}  // namespace ui
