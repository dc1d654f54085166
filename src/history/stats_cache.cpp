#include "history/stats_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/cp737.h"
#include "platform/files.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/text_writer.h"
#include "systems/system_files.h"

namespace history {

StatsCache Stats;

void ResetStats() {
  std::memset(&Stats, 0, sizeof Stats);
}

std::string StatsFilePath() {
  return systems::HomeDir + std::string(kStatsFileName);
}

namespace {

// Where the two counters of one condition live: a table of values × columns words per
// half, starting at a byte offset of the cache; the condition's column in it; the value
// index of the table's first row.
struct Slot {
  std::size_t offset;
  int values;
  int columns;
  int first;
  int column;
};

constexpr Slot MakeSlot(std::size_t offset, int values, int columns, int first, int column) {
  return Slot{offset, values, columns, first, column};
}

constexpr std::size_t kPos = offsetof(StatsCache, PositionStats);
constexpr std::size_t kThree = offsetof(StatsCache, ThreeSumStats);
constexpr std::size_t kSum = offsetof(StatsCache, ColumnSumStats);
constexpr std::size_t kNeigh = offsetof(StatsCache, NeighbourStats);
constexpr std::size_t kCount = offsetof(StatsCache, CountStats);
constexpr std::size_t kAlt = offsetof(StatsCache, AlternationStats);
constexpr std::size_t kSym = offsetof(StatsCache, SymmetryStats);
constexpr std::size_t kP11 = offsetof(StatsCache, Pattern11Stats);
constexpr std::size_t kP10 = offsetof(StatsCache, Pattern10Stats);
constexpr std::size_t kP9 = offsetof(StatsCache, Pattern9Stats);
constexpr std::size_t kP7 = offsetof(StatsCache, Pattern7Stats);

// Indexed by condition number 1..53 (entry 0 unused).
constexpr std::array<Slot, 54> kSlots = [] {
  std::array<Slot, 54> s{};
  for (int c = 1; c <= 21; ++c) s[c] = MakeSlot(kPos, 44, 21, 1, c);  // BasePos, Dist
  s[22] = MakeSlot(kThree, 130, 2, 1, 1);                             // SumTop3
  s[23] = MakeSlot(kThree, 130, 2, 1, 2);                             // SumBottom3
  s[24] = MakeSlot(kSum, 259, 1, 1, 1);                               // SumColumn
  for (int k = 1; k <= 6; ++k) s[24 + k] = MakeSlot(kNeigh, 87, 6, 1, k);
  s[31] = MakeSlot(kCount, 7, 7, 0, 2);  // Small
  s[32] = MakeSlot(kCount, 7, 7, 0, 4);  // Perimeter
  s[33] = MakeSlot(kCount, 7, 7, 0, 5);  // LeftEdge
  s[34] = MakeSlot(kCount, 7, 7, 0, 6);  // Pyramid
  s[35] = MakeSlot(kCount, 7, 7, 0, 7);  // Stairs
  s[36] = MakeSlot(kCount, 7, 7, 0, 1);  // Odd
  s[37] = MakeSlot(kAlt, 6, 1, 0, 1);    // OddEvenAlternation
  s[38] = MakeSlot(kSym, 4, 2, 0, 2);    // SymmetricOdd
  s[39] = MakeSlot(kSym, 4, 2, 0, 1);    // Symmetric50
  s[40] = MakeSlot(kCount, 7, 7, 0, 3);  // Repeats
  s[41] = MakeSlot(kP11, 11, 8, 1, 8);   // Consecutive
  s[42] = MakeSlot(kP7, 7, 1, 1, 1);     // Sixteens
  s[43] = MakeSlot(kP9, 9, 1, 1, 1);     // Twelves
  s[44] = MakeSlot(kP10, 10, 3, 1, 1);   // Tens
  s[45] = MakeSlot(kP11, 11, 8, 1, 4);   // Eights
  s[46] = MakeSlot(kP11, 11, 8, 1, 2);   // SevensRow
  s[47] = MakeSlot(kP11, 11, 8, 1, 3);   // SevensColumn
  s[48] = MakeSlot(kP11, 11, 8, 1, 1);   // Sixes
  s[49] = MakeSlot(kP11, 11, 8, 1, 5);   // Coded
  s[50] = MakeSlot(kP10, 10, 3, 1, 2);   // Fives
  s[51] = MakeSlot(kP10, 10, 3, 1, 3);   // Endings
  s[52] = MakeSlot(kP11, 11, 8, 1, 6);   // DelayGroups
  s[53] = MakeSlot(kP11, 11, 8, 1, 7);   // AppearanceGroups
  return s;
}();

// Word of (condition, value index, half); nullptr when out of range.
template <typename Cache, typename Word>
Word* Cell(Cache& s, int condition, int valueIndex, int half) {
  if (condition < 1 || condition > 53 || half < 1 || half > 2) return nullptr;
  const Slot& slot = kSlots[condition];
  int row = valueIndex - slot.first;
  if (row < 0 || row >= slot.values) return nullptr;
  auto* base = reinterpret_cast<Word*>(
      reinterpret_cast<
          std::conditional_t<std::is_const_v<Cache>, const unsigned char*, unsigned char*>>(&s) +
      slot.offset);
  return base + (half - 1) * slot.values * slot.columns + row * slot.columns + (slot.column - 1);
}

// ---- The value index of every condition for one draw. ------------------------------

// Weight of a group holding c of the six numbers.
constexpr int kWeight[7] = {0, 1, 3, 7, 15, 31, 63};

// Pattern number (1..11) of a group code and of a run code; 0 where no pattern has it.
constexpr std::array<int, 64> kGroupPattern = [] {
  std::array<int, 64> t{};
  const int codes[11] = {6, 7, 8, 9, 10, 11, 14, 17, 18, 32, 63};
  for (int p = 0; p < 11; ++p) t[codes[p]] = p + 1;
  return t;
}();
constexpr std::array<int, 64> kRunPattern = [] {
  std::array<int, 64> t{};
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

// groupOf[partition][n]: the group (0-based) of number n in that partition.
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

int GroupPattern(const std::uint8_t* n, Partition p) {
  int counts[10] = {};
  for (int k = 0; k < 6; ++k) ++counts[kGroupOf[p][n[k]]];
  int code = 0;
  for (int c : counts) code += kWeight[c];
  return kGroupPattern[code];
}

// The class-size pattern of six values (DelayGroups, AppearanceGroups).
int EqualValuePattern(const std::uint16_t* x) {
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

constexpr int kPairs[15][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {1, 4},
                               {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};

// Value indices of conditions 1..51 (52 and 53 need the per-number statistics) for the
// draw n against the previous draw p (nullptr: none; 25..30 and 40 are then left 0).
void DrawValues(const std::uint8_t* n, const std::uint8_t* p, int v[54]) {
  for (int k = 0; k < 6; ++k) v[1 + k] = n[k] - k;
  for (int q = 0; q < 15; ++q) {
    int i = kPairs[q][0], j = kPairs[q][1];
    v[7 + q] = n[j] - n[i] - (j - i) + 1;
  }
  v[22] = n[0] + n[1] + n[2] - 5;
  v[23] = n[3] + n[4] + n[5] - 14;
  v[24] = v[22] + 5 + v[23] + 14 - 20;
  for (int k = 0; k < 6; ++k) v[25 + k] = p ? p[k] - n[k] + 44 : 0;
  v[31] = CountIn(n, kSmall);
  v[32] = CountIn(n, kPerimeter);
  v[33] = CountIn(n, kLeftEdge);
  v[34] = CountIn(n, kPyramid);
  v[35] = CountIn(n, kStairs);
  int odd = 0, alternations = 0;
  for (int k = 0; k < 6; ++k) odd += n[k] & 1;
  for (int k = 0; k < 5; ++k) alternations += (n[k] + n[k + 1]) & 1;
  v[36] = odd;
  v[37] = alternations;
  v[38] = ((n[0] & n[5] & 1) != 0) + ((n[1] & n[4] & 1) != 0) + ((n[2] & n[3] & 1) != 0);
  int sym50 = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) sym50 += n[i] + n[j] == 50;
  v[39] = sym50;
  int repeats = 0;
  if (p)
    for (int k = 0; k < 6; ++k)
      for (int m = 0; m < 6; ++m) repeats += n[k] == p[m];
  v[40] = repeats;
  int runCode = 0, run = 1;
  for (int k = 1; k <= 6; ++k) {
    if (k < 6 && n[k] == n[k - 1] + 1) {
      ++run;
    } else {
      if (run > 1) runCode += kWeight[run];
      run = 1;
    }
  }
  v[41] = kRunPattern[runCode];
  static constexpr int kSixteensIndex[12] = {0, 0, 0, 0, 1, 0, 2, 3, 4, 5, 6, 7};
  v[42] = kSixteensIndex[GroupPattern(n, Sixteens)];
  v[43] = GroupPattern(n, Twelves) - 2;
  v[44] = GroupPattern(n, Tens) - 1;
  v[45] = GroupPattern(n, Eights);
  v[46] = GroupPattern(n, SevensRow);
  v[47] = GroupPattern(n, SevensColumn);
  v[48] = GroupPattern(n, Sixes);
  v[49] = GroupPattern(n, Coded);
  v[50] = GroupPattern(n, Fives);
  v[51] = GroupPattern(n, Endings);
}

void Count(StatsCache& s, int condition, int valueIndex) {
  std::uint16_t* a = Cell<StatsCache, std::uint16_t>(s, condition, valueIndex, kAppearances);
  std::uint16_t* d = Cell<StatsCache, std::uint16_t>(s, condition, valueIndex, kDelays);
  if (a == nullptr || d == nullptr) return;
  ++*a;
  *d = 0;
}

// Adds 1 to every delay word; those of the neighbour table and of the Repeats column only
// when the draw has a previous one.
void DelayStep(StatsCache& s, bool hasPrevious) {
  auto raise = [](std::uint16_t* w, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) ++w[i];
  };
  raise(s.ColumnSumStats[1], 259);
  raise(&s.ThreeSumStats[1][0][0], 130 * 2);
  if (hasPrevious) raise(&s.NeighbourStats[1][0][0], 87 * 6);
  raise(&s.PositionStats[1][0][0], 44 * 21);
  raise(&s.Pattern11Stats[1][0][0], 11 * 8);
  raise(&s.Pattern10Stats[1][0][0], 10 * 3);
  raise(s.Pattern9Stats[1], 9);
  raise(s.Pattern7Stats[1], 7);
  for (int v = 0; v < 7; ++v)
    for (int c = 0; c < 7; ++c)
      if (c != 2 || hasPrevious) ++s.CountStats[1][v][c];
  raise(s.AlternationStats[1], 6);
  raise(&s.SymmetryStats[1][0][0], 4 * 2);
  for (auto& number : s.NumberStats) ++number[1];
}

}  // namespace

int FirstValueIndex(int condition) {
  return condition >= 1 && condition <= 53 ? kSlots[condition].first : 0;
}
int LastValueIndex(int condition) {
  return condition >= 1 && condition <= 53 ? kSlots[condition].first + kSlots[condition].values - 1
                                           : -1;
}

std::uint16_t ConditionStat(const StatsCache& s, int condition, int valueIndex, int half) {
  const std::uint16_t* w =
      Cell<const StatsCache, const std::uint16_t>(s, condition, valueIndex, half);
  return w ? *w : 0;
}

std::uint16_t NumberStat(const StatsCache& s, int number, int half) {
  if (number < 1 || number > 49 || half < 1 || half > 2) return 0;
  return s.NumberStats[number - 1][half - 1];
}

bool AddDrawToStats(StatsCache& s, const DrawRecord& draw, const DrawRecord* previous) {
  if (!IsValidDraw(draw)) return false;
  const std::uint8_t* n = draw.numbers;
  const std::uint8_t* p = previous ? previous->numbers : nullptr;
  DelayStep(s, p != nullptr);
  int v[54] = {};
  DrawValues(n, p, v);
  for (int c = 1; c <= 51; ++c) {
    if (p == nullptr && ((c >= 25 && c <= 30) || c == 40)) continue;
    Count(s, c, v[c]);
  }
  std::uint16_t delays[6], appearances[6];
  for (int k = 0; k < 6; ++k) {
    delays[k] = s.NumberStats[n[k] - 1][1];
    s.NumberStats[n[k] - 1][1] = 0;
  }
  for (int k = 0; k < 6; ++k) appearances[k] = ++s.NumberStats[n[k] - 1][0];
  Count(s, 52, EqualValuePattern(delays));
  Count(s, 53, EqualValuePattern(appearances));
  return true;
}

void BuildStats(const DrawRecord* draws, std::size_t count, StatsCache& s) {
  std::memset(&s, 0, sizeof s);
  const DrawRecord* previous = nullptr;
  for (std::size_t i = 0; i < count; ++i)
    if (AddDrawToStats(s, draws[i], previous)) previous = &draws[i];
}

namespace {

// Writes Stats as the only record of the cache file; giving up leaves the file as it was.
void SaveStats() {
  std::string path = StatsFilePath();
  shell::Retry([&] { return platform::SaveWholeFile(path, &Stats, sizeof Stats); });
}

}  // namespace

void UpdateStatistics(std::uint8_t mode) {
  std::string path = HistoryFilePath();
  platform::SetReadOnly(path, false);
  platform::FileHandle f;
  int rc = shell::Retry([&] { return platform::OpenFile(f, path, platform::OpenMode::Read); });
  if (rc != 0) {
    platform::SetReadOnly(path, true);
    HistoryFailure(HistoryStep::Open, rc);
  }
  auto fail = [&](HistoryStep step, int code) {
    platform::CloseFile(f);
    platform::SetReadOnly(path, true);
    HistoryFailure(step, code);
  };
  std::uint32_t count = 0;
  rc = RecordCount(f, count);
  if (rc != 0) fail(HistoryStep::Seek, rc);

  DrawRecord previous{}, last{};
  bool incremental = mode == 1 && count >= 2;
  if (incremental) {
    rc = ReadDrawAt(f, count - 2, previous);
    if (rc != 0) fail(rc == 100 ? HistoryStep::Read : HistoryStep::Seek, rc);
    rc = platform::ReadBytes(f, &last, sizeof last);
    if (rc != 0) fail(HistoryStep::Read, rc);
    // A damaged record before the last one cannot serve as the previous draw: the
    // rebuild then decides what the statistics hold.
    if (!IsValidDraw(previous))
      incremental = false;
    else
      AddDrawToStats(Stats, last, &previous);
  }
  if (!incremental) {
    std::vector<DrawRecord> draws(count);
    rc = platform::SeekTo(f, 0);
    if (rc != 0) fail(HistoryStep::Seek, rc);
    if (count > 0) {
      rc = platform::ReadBytes(f, draws.data(), std::size_t(count) * kDrawRecordSize);
      if (rc != 0) fail(HistoryStep::Read, rc);
    }
    BuildStats(draws.data(), draws.size(), Stats);
  }
  rc = platform::CloseFile(f);
  platform::SetReadOnly(path, true);
  if (rc != 0) HistoryFailure(HistoryStep::Close, rc);
  SaveStats();
}

void LoadStatistics() {
  std::string path = StatsFilePath();
  auto failure = [](std::string_view suffix, int code) {
    shell::ExitProgram(std::string("Πρόβλημα στο Αρχείο Ενημέρωσης. "_cp) + std::string(suffix) +
                       std::to_string(code));
  };
  platform::FileHandle f;
  int rc = platform::OpenFile(f, path, platform::OpenMode::Read);
  bool rebuild = rc == 2;
  if (rc != 0 && rc != 2) failure("-RS", rc);
  if (rc == 0) {
    std::uint64_t size = 0;
    rc = platform::FileSize(f, size);
    if (rc == 0 && size != sizeof(StatsCache)) {
      // A cache of the wrong size is not one this program wrote whole: it is rebuilt
      // from the history like a missing one.
      rebuild = true;
    } else {
      if (rc == 0) rc = platform::ReadBytes(f, &Stats, sizeof Stats);
      if (rc != 0) {
        platform::CloseFile(f);
        failure("-RD", rc);
      }
    }
    rc = platform::CloseFile(f);
    if (rc != 0) failure("-C", rc);
  }
  if (rebuild) {
    shell::WriteLn();
    shell::Write("Παρακαλώ περιμένετε . . . . ."_cp);
    UpdateStatistics(255);
  }
}

}  // namespace history
