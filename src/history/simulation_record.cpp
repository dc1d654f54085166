/*
 * Counts how often each value of 53 conditions occurs among the columns given to it, and reads
 * those counts back. ColumnValueIndices turns a column into one value index per condition, and
 * WordOffset uses kSlots to turn a condition and index into a byte offset in the record.
 * CountColumnValues raises the words found that way and ConditionEstimate reads them by the same
 * route. The index formulas and the slot sizes therefore have to be changed together.
 */
#include "history/simulation_record.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace history {

SimulationRecord Simulation;

void ResetSimulation() {
  std::memset(&Simulation, 0, sizeof Simulation);
}

std::uint16_t SimulatedColumnCount() {
  return Simulation.Total;
}

namespace {

// Where a condition's counts live in the record: a table of values × columns words at a
// byte offset, the condition's column in it, the value index of its first row.
struct Slot {
  std::size_t offset;
  int values;
  int columns;
  // Value index kept in row 0: 1 for most tables, 0 for counts that may be none.
  int first;
  // Counted from 1; WordOffset takes the 1 off.
  int column;
};

// The offsets follow the structure by themselves, but the table sizes repeated in kSlots do not
// and must match its arrays.
constexpr std::size_t kPos = offsetof(SimulationRecord, PositionEstimate);
constexpr std::size_t kThree = offsetof(SimulationRecord, ThreeSumEstimate);
constexpr std::size_t kSum = offsetof(SimulationRecord, ColumnSumEstimate);
constexpr std::size_t kNeigh = offsetof(SimulationRecord, NeighbourEstimate);
constexpr std::size_t kCount = offsetof(SimulationRecord, CountEstimate);
constexpr std::size_t kAlt = offsetof(SimulationRecord, AlternationEstimate);
constexpr std::size_t kSym = offsetof(SimulationRecord, SymmetryEstimate);
constexpr std::size_t kP11 = offsetof(SimulationRecord, Pattern11Estimate);
constexpr std::size_t kP10 = offsetof(SimulationRecord, Pattern10Estimate);
constexpr std::size_t kP9 = offsetof(SimulationRecord, Pattern9Estimate);
constexpr std::size_t kP7 = offsetof(SimulationRecord, Pattern7Estimate);

// Indexed by condition number 1..53 (entry 0 unused).
constexpr std::array<Slot, 54> kSlots = [] {
  std::array<Slot, 54> s{};
  // 44 rows suffice: six ascending numbers leave each position, and each distance between two
  // positions, 44 possible values.
  for (int c = 1; c <= 21; ++c) s[c] = Slot{kPos, 44, 21, 1, c};  // BasePos, Dist
  s[22] = Slot{kThree, 130, 2, 1, 1};                             // SumTop3
  s[23] = Slot{kThree, 130, 2, 1, 2};                             // SumBottom3
  s[24] = Slot{kSum, 259, 1, 1, 1};                               // SumColumn
  for (int k = 1; k <= 6; ++k) s[24 + k] = Slot{kNeigh, 87, 6, 1, k};
  s[31] = Slot{kCount, 7, 7, 0, 2};  // Small
  s[32] = Slot{kCount, 7, 7, 0, 4};  // Perimeter
  s[33] = Slot{kCount, 7, 7, 0, 5};  // LeftEdge
  s[34] = Slot{kCount, 7, 7, 0, 6};  // Pyramid
  s[35] = Slot{kCount, 7, 7, 0, 7};  // Stairs
  s[36] = Slot{kCount, 7, 7, 0, 1};  // Odd
  s[37] = Slot{kAlt, 6, 1, 0, 1};    // OddEvenAlternation
  s[38] = Slot{kSym, 4, 2, 0, 2};    // SymmetricOdd
  s[39] = Slot{kSym, 4, 2, 0, 1};    // Symmetric50
  s[40] = Slot{kCount, 7, 7, 0, 3};  // Repeats
  s[41] = Slot{kP11, 11, 8, 1, 8};   // Consecutive
  s[42] = Slot{kP7, 7, 1, 1, 1};     // Sixteens
  s[43] = Slot{kP9, 9, 1, 1, 1};     // Twelves
  s[44] = Slot{kP10, 10, 3, 1, 1};   // Tens
  s[45] = Slot{kP11, 11, 8, 1, 4};   // Eights
  s[46] = Slot{kP11, 11, 8, 1, 2};   // SevensRow
  s[47] = Slot{kP11, 11, 8, 1, 3};   // SevensColumn
  s[48] = Slot{kP11, 11, 8, 1, 1};   // Sixes
  s[49] = Slot{kP11, 11, 8, 1, 5};   // Coded
  s[50] = Slot{kP10, 10, 3, 1, 2};   // Fives
  s[51] = Slot{kP10, 10, 3, 1, 3};   // Endings
  s[52] = Slot{kP11, 11, 8, 1, 6};   // DelayGroups
  s[53] = Slot{kP11, 11, 8, 1, 7};   // AppearanceGroups
  return s;
}();

// Byte offset of the word of (condition, value index) in the record; -1 when out of range.
long WordOffset(int condition, int valueIndex) {
  if (condition < 1 || condition > 53) return -1;
  const Slot& s = kSlots[condition];
  int row = valueIndex - s.first;
  if (row < 0 || row >= s.values) return -1;
  // Rows lie one after another, two bytes to a word. Condition 23 with value index 3 is row 2,
  // column 2 of a two-column table: 2 × (2 × 2 + 1) = 10 bytes past its start.
  return long(s.offset) + 2L * (long(row) * s.columns + (s.column - 1));
}

// The record is packed, so its words are read and written as bytes.
std::uint16_t ReadWord(const SimulationRecord& r, long offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(&r) + offset;
  return std::uint16_t(b[0] | (b[1] << 8));
}
void RaiseWord(SimulationRecord& r, long offset) {
  auto* b = reinterpret_cast<unsigned char*>(&r) + offset;
  std::uint16_t w = std::uint16_t(b[0] | (b[1] << 8));
  // A full counter stays at 65535 instead of wrapping to 0.
  if (w == 0xFFFF) return;
  ++w;
  b[0] = std::uint8_t(w & 0xFF);
  b[1] = std::uint8_t(w >> 8);
}

// ---- Value indices ---------------------------------------------------------------------

constexpr int kWeight[7] = {0, 1, 3, 7, 15, 31, 63};

// Pattern number (1..11) of a group code and of a run code; 0 where no pattern has it.
constexpr std::array<int, 64> kGroupPattern = [] {
  std::array<int, 64> t{};
  // In order the codes stand for the sizes 111111, 21111, 2211, 222, 3111, 321, 33, 411, 42, 51
  // and 6. The order fixes the pattern numbers, and so the rows of the counts.
  const int codes[11] = {6, 7, 8, 9, 10, 11, 14, 17, 18, 32, 63};
  for (int p = 0; p < 11; ++p) t[codes[p]] = p + 1;
  return t;
}();
constexpr std::array<int, 64> kRunPattern = [] {
  std::array<int, 64> t{};
  // Same order of patterns, but single numbers add nothing to a run code: no run gives 0, one pair
  // 3, a triple with a pair 7 + 3 = 10.
  const int codes[11] = {0, 3, 6, 9, 7, 10, 14, 15, 18, 31, 63};
  for (int p = 0; p < 11; ++p) t[codes[p]] = p + 1;
  return t;
}();

enum Partition {
  Sixteens,
  Twelves,
  Tens,
  Eights,
  SevensRow,
  SevensColumn,
  Sixes,
  Coded,
  Fives,
  Endings,
  kPartitions
};

// Group index by partition and number, with entry 0 unused. Numbers beyond the last full group
// share a group of their own, as 41..49 do in Eights. No index exceeds 9, which is what the ten
// counters in GroupPattern rely on.
constexpr auto kGroupOf = [] {
  std::array<std::array<std::uint8_t, 50>, kPartitions> g{};
  for (int n = 1; n <= 49; ++n) {
    g[Sixteens][n] = n <= 16 ? 0 : n <= 32 ? 1 : 2;
    g[Twelves][n] = n <= 12 ? 0 : n <= 24 ? 1 : n <= 36 ? 2 : 3;
    g[Tens][n] = n <= 40 ? (n - 1) / 10 : 4;
    g[Eights][n] = n <= 40 ? (n - 1) / 8 : 5;
    g[SevensRow][n] = (n - 1) / 7;
    g[SevensColumn][n] = (n - 1) % 7;
    g[Sixes][n] = n <= 42 ? (n - 1) / 6 : 7;
    g[Coded][n] = (n - 1) % 9;
    g[Fives][n] = (n - 1) / 5;
    g[Endings][n] = n % 10;
  }
  return g;
}();

// Only the group sizes matter, not which groups they are. In Tens, 3 7 12 18 25 40 fall two, two,
// one and one to a group: code 8, pattern 3.
int GroupPattern(const std::uint8_t* n, Partition p) {
  int counts[10] = {};
  for (int k = 0; k < 6; ++k) ++counts[kGroupOf[p][n[k]]];
  int code = 0;
  for (int c : counts) code += kWeight[c];
  return kGroupPattern[code];
}

// The class-size pattern of six values (DelayGroups, AppearanceGroups).
int EqualValuePattern(const std::uint16_t* x) {
  // Marks values already put in a class, so each class is counted once; a repeated value then
  // finds nothing left and adds weight 0. For 5 5 5 2 2 9 the code is 7 + 3 + 1 = 11, pattern 6.
  bool taken[6] = {};
  int code = 0;
  for (int j = 0; j < 6; ++j) {
    int count = 0;
    for (int m = 0; m < 6; ++m)
      if (!taken[m] && x[m] == x[j]) {
        taken[m] = true;
        ++count;
      }
    code += kWeight[count];
  }
  return kGroupPattern[code];
}

// Both ends of a range are included. The tables are built at compile time, so a range passing 49
// would not compile.
constexpr auto MembershipTable(std::initializer_list<std::pair<int, int>> ranges) {
  std::array<bool, 50> t{};
  for (auto [a, b] : ranges)
    for (int n = a; n <= b; ++n) t[n] = true;
  return t;
}
constexpr auto kSmall = MembershipTable({{1, 24}});
constexpr auto kPerimeter = MembershipTable({{1, 11}, {20, 21}, {30, 31}, {40, 49}});
constexpr auto kLeftEdge = MembershipTable({{1, 5}, {11, 15}, {21, 25}, {31, 35}, {41, 45}});
constexpr auto kPyramid = MembershipTable({{5, 5}, {14, 16}, {23, 27}, {32, 38}, {41, 49}});
constexpr auto kStairs = MembershipTable({{1, 2},
                                          {5, 6},
                                          {9, 10},
                                          {12, 13},
                                          {16, 17},
                                          {20, 20},
                                          {23, 24},
                                          {27, 28},
                                          {31, 32},
                                          {34, 35},
                                          {38, 39},
                                          {42, 42},
                                          {45, 46},
                                          {49, 49}});

int CountIn(const std::uint8_t* n, const std::array<bool, 50>& set) {
  int c = 0;
  for (int k = 0; k < 6; ++k) c += set[n[k]];
  return c;
}

// The order is part of the record: pair q belongs to condition 7 + q, from (0, 1) at 7 to (4, 5)
// at 21.
constexpr int kPairs[15][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {1, 4},
                               {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};

// Strictly ascending order also rules out duplicates. The index formulas below depend on it to
// stay inside their tables.
bool IsValidColumn(const std::uint8_t* n) {
  for (int k = 0; k < 6; ++k) {
    if (n[k] < 1 || n[k] > 49) return false;
    if (k > 0 && n[k] <= n[k - 1]) return false;
  }
  return true;
}

}  // namespace

// An unknown condition or value index reads as 0, the same as a value that never occurred.
std::uint16_t ConditionEstimate(const SimulationRecord& r, int condition, int valueIndex) {
  long offset = WordOffset(condition, valueIndex);
  return offset < 0 ? 0 : ReadWord(r, offset);
}
std::uint16_t ConditionEstimate(int condition, int valueIndex) {
  return ConditionEstimate(Simulation, condition, valueIndex);
}
std::uint16_t NumberEstimateOf(const SimulationRecord& r, int number) {
  if (number < 1 || number > 49) return 0;
  return ReadWord(r, long(offsetof(SimulationRecord, NumberEstimate)) + 2L * (number - 1));
}
std::uint16_t NumberEstimateOf(int number) {
  return NumberEstimateOf(Simulation, number);
}

// Fills v[1..53] with value indices. The array is cleared first, so an invalid column leaves
// zeros, and without a previous draw the conditions that compare with it, 25..30 and 40, stay 0.
bool ColumnValueIndices(const std::uint8_t column[6], const std::uint8_t* previous,
                        const StatsCache& stats, int v[54]) {
  for (int c = 0; c < 54; ++c) v[c] = 0;
  const std::uint8_t* n = column;
  if (!IsValidColumn(n)) return false;
  // A previous draw that is not six numbers 1..49 would give neighbour indices outside
  // their table: it is treated as no previous draw.
  const std::uint8_t* p = previous;
  if (p)
    for (int k = 0; k < 6; ++k)
      if (p[k] < 1 || p[k] > 49) p = nullptr;

  // The number at position k lies in k + 1..k + 44, so taking k off gives 1..44.
  for (int k = 0; k < 6; ++k) v[1 + k] = n[k] - k;
  for (int q = 0; q < 15; ++q) {
    int i = kPairs[q][0], j = kPairs[q][1];
    // Numbers next to each other in both position and value give 1; 5 and 12 in the first two
    // places give 7 − 1 + 1 = 7.
    v[7 + q] = n[j] - n[i] - (j - i) + 1;
  }
  // The three sums are shifted so that the smallest possible one gives 1. Here 1 + 2 + 3 gives 1
  // and 44 + 45 + 46 = 135 gives 130, the last row.
  v[22] = n[0] + n[1] + n[2] - 5;
  v[23] = n[3] + n[4] + n[5] - 14;
  v[24] = n[0] + n[1] + n[2] + n[3] + n[4] + n[5] - 20;
  // Between two ascending columns the difference is −43..43, which becomes 1..87. An index of 0 is
  // thus free to mean that there is no previous draw.
  if (p)
    for (int k = 0; k < 6; ++k) v[25 + k] = p[k] - n[k] + 44;
  v[31] = CountIn(n, kSmall);
  v[32] = CountIn(n, kPerimeter);
  v[33] = CountIn(n, kLeftEdge);
  v[34] = CountIn(n, kPyramid);
  v[35] = CountIn(n, kStairs);
  int odd = 0, alternations = 0;
  for (int k = 0; k < 6; ++k) odd += n[k] & 1;
  // The sum of two neighbours is odd exactly when one is odd and the other even.
  for (int k = 0; k < 5; ++k) alternations += (n[k] + n[k + 1]) & 1;
  v[36] = odd;
  v[37] = alternations;
  // Pairs the first place with the last and so on inwards, and counts the pairs in which both
  // numbers are odd.
  v[38] = ((n[0] & n[5] & 1) != 0) + ((n[1] & n[4] & 1) != 0) + ((n[2] & n[3] & 1) != 0);
  int sym50 = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) sym50 += n[i] + n[j] == 50;
  v[39] = sym50;
  if (p) {
    int repeats = 0;
    for (int k = 0; k < 6; ++k)
      for (int m = 0; m < 6; ++m) repeats += n[k] == p[m];
    v[40] = repeats;
  }
  int runCode = 0, run = 1;
  // The extra step k = 6 closes a run that reaches the last number. For 3 4 5 20 21 40 the runs of
  // three and two give 7 + 3 = 10, pattern 6.
  for (int k = 1; k <= 6; ++k) {
    if (k < 6 && n[k] == n[k - 1] + 1) {
      ++run;
    } else {
      if (run > 1) runCode += kWeight[run];
      run = 1;
    }
  }
  v[41] = kRunPattern[runCode];
  // Sixteens never gives a pattern of more than three parts; its list starts at "222".
  static constexpr int kSixteensIndex[12] = {0, 0, 0, 0, 1, 0, 2, 3, 4, 5, 6, 7};
  // The index leaves out patterns that need more groups than the partition has, so no row is kept
  // for them.
  v[42] = kSixteensIndex[GroupPattern(n, Sixteens)];
  // Four groups cannot give 111111 or 21111, so 2211, pattern 3, becomes 1.
  v[43] = GroupPattern(n, Twelves) - 2;
  // Five groups exclude only 111111.
  v[44] = GroupPattern(n, Tens) - 1;
  v[45] = GroupPattern(n, Eights);
  v[46] = GroupPattern(n, SevensRow);
  v[47] = GroupPattern(n, SevensColumn);
  v[48] = GroupPattern(n, Sixes);
  v[49] = GroupPattern(n, Coded);
  v[50] = GroupPattern(n, Fives);
  v[51] = GroupPattern(n, Endings);
  std::uint16_t delays[6], appearances[6];
  for (int k = 0; k < 6; ++k) {
    appearances[k] = stats.NumberStats[n[k] - 1][kAppearances - 1];
    delays[k] = stats.NumberStats[n[k] - 1][kDelays - 1];
  }
  v[52] = EqualValuePattern(delays);
  v[53] = EqualValuePattern(appearances);
  return true;
}

// Adds one column to the counts of r: one word per condition and one per number. An invalid column
// changes nothing and answers false.
bool CountColumnValues(SimulationRecord& r, const std::uint8_t column[6],
                       const std::uint8_t previous[6], const StatsCache& stats) {
  int v[54];
  if (!ColumnValueIndices(column, previous, stats, v)) return false;
  bool hasPrevious = v[25] != 0;
  for (int c = 1; c <= 53; ++c) {
    // Without a previous draw these have no value. Repeats must be skipped by name, because its
    // table starts at 0 and the empty index would count as a real "no repeats".
    if (!hasPrevious && ((c >= 25 && c <= 30) || c == 40)) continue;
    long offset = WordOffset(c, v[c]);
    if (offset >= 0) RaiseWord(r, offset);
  }
  for (int k = 0; k < 6; ++k)
    RaiseWord(r, long(offsetof(SimulationRecord, NumberEstimate)) + 2L * (column[k] - 1));
  return true;
}

}  // namespace history
