/*
 * Places and draws the numbers 1 to 49 in rows of ten, sorts a column of six and counts non-zero
 * bytes.
 */
#include "processing/number_utils.h"

#include <string>

#include "shell/text_writer.h"
#include "shell/window_stack.h"

namespace processing {

namespace {

std::string TwoDigits(int n) {
  std::string s(2, ' ');
  if (n >= 10) s[0] = static_cast<char>('0' + n / 10);
  s[1] = static_cast<char>('0' + n % 10);
  return s;
}

}  // namespace

int GridColumn(int x, int n) {
  // For n = 23 and x = 10, r is 3 and p is 3, which gives column 10 - 2 + 9 = 17.
  int r = (n - 1) / 10 + 1;
  int p = n - 10 * (r - 1);
  return x - 2 + 3 * p;
}

int GridRow(int y, int n) {
  return y + (n - 1) / 10 + 1;
}

void DrawNumberGrid(int x, int y) {
  for (int n = 1; n <= 49; ++n)
    shell::WriteAt(GridColumn(x, n), GridRow(y, n), shell::TextAttr, TwoDigits(n));
}

void DrawGridNumber(int x, int y, int n, std::uint8_t colour) {
  if (n < 1 || n > 49) return;
  shell::WriteAt(GridColumn(x, n), GridRow(y, n), colour, TwoDigits(n));
}

void SortColumn(std::uint8_t numbers[6]) {
  // After pass i, position i holds the smallest of the numbers from there on.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 6; ++j)
      if (numbers[j] < numbers[i]) {
        std::uint8_t t = numbers[i];
        numbers[i] = numbers[j];
        numbers[j] = t;
      }
}

int CountNonZero(const std::uint8_t* bytes, int from, int to) {
  int count = 0;
  // Both ends are included, and from greater than to counts 0.
  for (int i = from; i <= to; ++i) count += bytes[i - 1] != 0 ? 1 : 0;
  return count;
}

}  // namespace processing
