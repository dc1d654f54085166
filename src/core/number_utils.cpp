#include "core/number_utils.h"

namespace processing {

void SortColumn(std::uint8_t numbers[6]) {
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
  for (int i = from; i <= to; ++i) count += bytes[i - 1] != 0 ? 1 : 0;
  return count;
}

}  // namespace processing
