// The value of each condition as a table row (value index − first value index), computed
// from the six numbers and the prepared tables. Shared by ConditionValue and the evaluator,
// so that both always agree. Internal to the condition code.
#pragma once

#include <cstdint>

#include "processing/conditions.h"
#include "processing/conditions_sets.h"
#include "processing/patterns.h"

namespace processing::kernel {

// Pattern of the runs in which each number continues the one before it under `same`.
template <typename Same>
inline int RunPattern(const std::uint8_t* N, Same same) {
  // The first number already forms a run of one, so all three counts start at 1.
  int parts = 1, largest = 1, run = 1;
  for (int k = 1; k < 6; ++k) {
    if (same(N[k - 1], N[k])) {
      ++run;
    } else {
      ++parts;
      run = 1;
    }
    if (run > largest) largest = run;
  }
  // Part count and largest part together identify every way of splitting six. With b == a + 1, 3 4
  // 5 10 11 20 has runs of 3, 2 and 1: three parts, largest 3, which only 3+2+1 gives.
  return kPatternByShape[parts][largest];
}

// Pattern of the group sizes for a partition whose groups are not ranges of numbers.
inline int CountedPattern(const std::uint8_t* N, const std::uint8_t* group) {
  // Group numbers must stay below 64.
  std::uint8_t count[64] = {};
  int parts = 0, largest = 0;
  for (int k = 0; k < 6; ++k) {
    int x = ++count[group[N[k]]];
    // A group counts as a part when its first member arrives.
    parts += x == 1;
    if (x > largest) largest = x;
  }
  return kPatternByShape[parts][largest];
}

// Each word packs one 4-bit counter per set. With at most 1 per number in a nibble, six numbers
// reach at most 6, so no counter carries into the next.
inline std::uint32_t MemberSum(const std::uint8_t* N, const std::uint32_t* members) {
  return members[N[0]] + members[N[1]] + members[N[2]] + members[N[3]] + members[N[4]] +
         members[N[5]];
}

// Counts pairs adding up to 50 by closing in from both ends, which needs ascending numbers. 1 10
// 20 30 40 49 gives 3; a lone 25 never pairs with itself because i stays below j.
inline int Symmetric50(const std::uint8_t* N) {
  int count = 0, i = 0, j = 5;
  while (i < j) {
    int s = N[i] + N[j];
    if (s == 50) {
      ++count;
      ++i;
      --j;
    } else if (s < 50) {
      ++i;
    } else {
      --j;
    }
  }
  return count;
}

// N must be ascending and distinct: the constants subtracted below are the smallest values such a
// column can have.
inline int Row(int c, const std::uint8_t* N, const ValueTables& t) {
  switch (c) {
    case cond::BasePos1:
    case cond::BasePos2:
    case cond::BasePos3:
    case cond::BasePos4:
    case cond::BasePos5:
    case cond::BasePos6:
      return N[c - 1] - c;
    case cond::Dist12:
    case cond::Dist13:
    case cond::Dist14:
    case cond::Dist15:
    case cond::Dist16:
    case cond::Dist23:
    case cond::Dist24:
    case cond::Dist25:
    case cond::Dist26:
    case cond::Dist34:
    case cond::Dist35:
    case cond::Dist36:
    case cond::Dist45:
    case cond::Dist46:
    case cond::Dist56: {
      const std::uint8_t* pair = detail::kDistPairs[c - cond::Dist12];
      // Positions a and b are at least b − a apart, so that distance is row 0. For positions 1 and
      // 3 holding 3 and 10, the row is 10 − 3 − 2 = 5.
      return N[pair[1] - 1] - N[pair[0] - 1] - (pair[1] - pair[0]);
    }
    case cond::SumTop3:
      return N[0] + N[1] + N[2] - 6;
    case cond::SumBottom3:
      return N[3] + N[4] + N[5] - 15;
    case cond::SumColumn:
      return N[0] + N[1] + N[2] + N[3] + N[4] + N[5] - 21;
    case cond::Neighbour1:
    case cond::Neighbour2:
    case cond::Neighbour3:
    case cond::Neighbour4:
    case cond::Neighbour5:
    case cond::Neighbour6: {
      int k = c - cond::Neighbour1;
      // At any position the difference runs from −43 to 43, so adding 43 starts the rows at 0.
      return t.reference[k] - N[k] + 43;
    }
    case cond::Small:
      return (MemberSum(N, t.members) >> (4 * sets::kSmallNibble)) & 15;
    case cond::Perimeter:
      return (MemberSum(N, t.members) >> (4 * sets::kPerimeterNibble)) & 15;
    case cond::LeftEdge:
      return (MemberSum(N, t.members) >> (4 * sets::kLeftEdgeNibble)) & 15;
    case cond::Pyramid:
      return (MemberSum(N, t.members) >> (4 * sets::kPyramidNibble)) & 15;
    case cond::Stairs:
      return (MemberSum(N, t.members) >> (4 * sets::kStairsNibble)) & 15;
    case cond::Odd:
      return (MemberSum(N, t.members) >> (4 * sets::kOddNibble)) & 15;
    case cond::Repeats:
      return (MemberSum(N, t.members) >> (4 * sets::kRepeatsNibble)) & 15;
    case cond::OddEvenAlternation:
      // The XOR's low bit is 1 where two neighbours differ in parity, giving 0 to 5 changes.
      return ((N[0] ^ N[1]) & 1) + ((N[1] ^ N[2]) & 1) + ((N[2] ^ N[3]) & 1) + ((N[3] ^ N[4]) & 1) +
             ((N[4] ^ N[5]) & 1);
    case cond::SymmetricOdd:
      // Counts the mirrored pairs, first with last and so on inwards, in which both numbers are
      // odd.
      return (N[0] & N[5] & 1) + (N[1] & N[4] & 1) + (N[2] & N[3] & 1);
    case cond::Symmetric50:
      return Symmetric50(N);
    case cond::Consecutive:
      // Patterns count from 1, rows from 0.
      return RunPattern(N, [](int a, int b) { return b == a + 1; }) - 1;
    case cond::Sixteens:
    case cond::Twelves:
    case cond::Tens:
    case cond::Eights:
    case cond::SevensRow:
    case cond::Sixes:
    case cond::Fives: {
      // Range partitions: a sorted column meets each group in one run.
      const std::uint8_t* g = t.groups[c - cond::Sixteens];
      int pattern = RunPattern(N, [g](int a, int b) { return g[a] == g[b]; });
      return sets::kPatternRows[Layout(c).patternList][pattern];
    }
    case cond::SevensColumn:
    case cond::Coded:
    case cond::Endings:
    case cond::DelayGroups:
    case cond::AppearanceGroups: {
      // Members of one group may be separated by other numbers here, so counting runs would split
      // the group.
      int pattern = CountedPattern(N, t.groups[c - cond::Sixteens]);
      return sets::kPatternRows[Layout(c).patternList][pattern];
    }
    default:
      // Row 0 is also a real row, so the result does not tell an unknown condition apart.
      return 0;
  }
}

}  // namespace processing::kernel
