#include "core/number_utils.h"

#include <gtest/gtest.h>

namespace processing {
namespace {

TEST(Numbers, SortAndCount) {
  std::uint8_t col[6] = {49, 1, 25, 7, 7, 3};
  SortColumn(col);
  const std::uint8_t sorted[6] = {1, 3, 7, 7, 25, 49};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(col[i], sorted[i]);
  std::uint8_t chosen[49] = {};
  chosen[0] = chosen[48] = chosen[20] = 1;
  chosen[30] = 7;
  EXPECT_EQ(CountNonZero(chosen, 1, 49), 4);
  EXPECT_EQ(CountNonZero(chosen, 2, 48), 2);
  EXPECT_EQ(CountNonZero(chosen, 49, 49), 1);
  EXPECT_EQ(CountNonZero(chosen, 5, 4), 0);
}

}  // namespace
}  // namespace processing
