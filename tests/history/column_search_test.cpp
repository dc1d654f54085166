// The column search: the matching of a record against the latest draw, and its window on
// the real program.
#include "history/column_search.h"

#include <gtest/gtest.h>

#include <numeric>

#include "misc_fixture.h"

namespace misc_test {
namespace {

TEST(ColumnSearchCount, CommonNumbersOfARecord) {
  const std::uint8_t draw[6] = {5, 12, 20, 28, 36, 44};
  const history::DrawMembers members = history::MembersOf(draw);
  struct Case {
    std::uint8_t record[6];
    int common;
  } cases[] = {
      {{5, 12, 20, 28, 36, 44}, 6},  {{5, 12, 20, 28, 36, 45}, 5}, {{1, 2, 3, 4, 6, 7}, 0},
      {{44, 1, 2, 3, 4, 5}, 2},       // the order of a record does not matter
      {{0, 50, 255, 200, 99, 5}, 1},  // bytes outside 1..49 match nothing
      {{5, 5, 5, 5, 5, 5}, 6},        // a damaged record never counts past 6
  };
  for (const Case& c : cases) EXPECT_EQ(history::CommonNumbers(members, c.record), c.common);

  std::vector<std::uint8_t> bytes;
  for (const Case& c : cases) bytes.insert(bytes.end(), c.record, c.record + 6);
  history::SearchCounts counts;
  history::CountRecords(members, bytes.data(), 6, counts);
  EXPECT_EQ(counts.read, 6u);
  const std::uint32_t expected[7] = {1, 1, 1, 0, 0, 1, 2};
  for (int m = 0; m <= 6; ++m) EXPECT_EQ(counts.match[m], expected[m]) << m;
}

// The search opens at (51, 6): the menu at (53, 2), item 3 on row 5.
constexpr int kX = 51, kY = 6;
const std::string kOpen = std::string(kOpenMisc) + "<Down><Down><Enter>";

// The seven counters and the columns read, as the window shows them.
struct Shown {
  std::uint32_t match[7];
  std::uint32_t read;
};
Shown Counters(const testing_support::HeadlessRun& run) {
  Shown s{};
  for (int k = 0; k <= 6; ++k)
    s.match[k] = std::uint32_t(std::stoul(run.Text(kX + 17, kY + 1 + k, 8)));
  s.read = std::uint32_t(std::stoul(run.Text(kX + 14, kY + 9, 10)));
  return s;
}

std::vector<std::uint8_t> Columns(std::initializer_list<std::array<int, 6>> columns) {
  std::vector<std::uint8_t> bytes;
  for (const auto& c : columns)
    for (int n : c) bytes.push_back(std::uint8_t(n));
  return bytes;
}

TEST(ColumnSearchScreen, ColumnEqualToTheLatestDraw) {
  MiscHome home;  // latest draw 5 12 20 28 36 44
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  home.SetColumnsBytes(Columns({{5, 12, 20, 28, 36, 44},
                                {5, 12, 20, 28, 36, 45},
                                {1, 2, 3, 4, 6, 7},
                                {5, 6, 7, 8, 9, 10},
                                {12, 20, 21, 22, 23, 24}}));
  auto run = home.Run(kOpen);
  const Shown s = Counters(run);
  const std::uint32_t expected[7] = {1, 1, 1, 0, 0, 1, 1};
  for (int m = 0; m <= 6; ++m) EXPECT_EQ(s.match[m], expected[m]) << m;
  EXPECT_EQ(s.read, 5u);

  // The window: frame, separator, the match numbers and the labels in their colours.
  EXPECT_EQ(run.Char(kX, kY), "╒");
  EXPECT_EQ(run.Attr(kX, kY), 0x7F);
  EXPECT_TEXT(run, kX, kY + 8, "├─────────────────────────┤");
  EXPECT_TEXT(run, kX + 2, kY + 1, "(0)");
  EXPECT_EQ(run.Attr(kX + 2, kY + 1), 0x74);
  EXPECT_EQ(run.Attr(kX + 3, kY + 1), 0x70);
  const char* labels[7] = {"KΑΝΕΝΑ   :", "EΝΑ      :", "ΔΥΟ      :", "ΤΡΕΙΣ    :",
                           "ΤΕΣΣΕΡΙΣ :", "ΠΕΝΤΕ    :", "ΕΞΙ      :"};
  const int colours[7] = {0x71, 0x71, 0x71, 0x71, 0x74, 0x75, 0x7C};
  for (int k = 0; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TEXT(run, kX + 6, kY + 1 + k, labels[k]);
    EXPECT_EQ(run.Attr(kX + 6, kY + 1 + k), colours[k]);
    EXPECT_EQ(run.Attr(kX + 15, kY + 1 + k), 0x71);  // the colon always blue
    EXPECT_EQ(run.Attr(kX + 17, kY + 1 + k), 0x70);
  }
  EXPECT_TEXT(run, kX + 2, kY + 9, "   Στηλες : 5");
  // Esc closes the window; the menu is back.
  run = home.Run(kOpen + "x<Esc>");
  EXPECT_NE(run.Char(kX, kY), "╒");
  EXPECT_TEXT(run, 54, 5, " Αναζήτηση   Στηλών  ");
}

TEST(ColumnSearchScreen, EmptyFileCountsNothing) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  home.SetColumnsBytes({});
  auto run = home.Run(kOpen);
  const Shown s = Counters(run);
  for (int m = 0; m <= 6; ++m) EXPECT_EQ(s.match[m], 0u) << m;
  EXPECT_EQ(s.read, 0u);
  // The closing tones sound, then only Esc closes the window.
  run = home.Run(kOpen + "x<Enter>");
  EXPECT_EQ(run.Char(kX, kY), "╒");
  run = home.Run(kOpen + "x<Esc>");
  EXPECT_NE(run.Char(kX, kY), "╒");
  EXPECT_TEXT(run, 54, 5, " Αναζήτηση   Στηλών  ");
}

TEST(ColumnSearchScreen, EscThenNoGoesOnEscThenYesStops) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  home.SetColumnsBytes(MiscHome::NumberedColumns(3000));
  // The question, asked part way through the file.
  auto run = home.Run(kOpen + "<Esc>");
  EXPECT_TEXT(run, 1, 24, " Να γίνει Διακοπή;");
  Shown s = Counters(run);
  EXPECT_GT(s.read, 0u);
  EXPECT_LT(s.read, 3000u);
  EXPECT_EQ(std::accumulate(s.match, s.match + 7, 0u), s.read);
  // No: the count goes on to the end.
  run = home.Run(kOpen + "<Esc><Esc>");
  s = Counters(run);
  EXPECT_EQ(s.read, 3000u);
  EXPECT_EQ(std::accumulate(s.match, s.match + 7, 0u), 3000u);
  EXPECT_TEXT(run, 1, 24, " F1 ");
  // Yes: the window closes at once and the menu reads the next key.
  run = home.Run(kOpen + "<Esc><Enter>");
  EXPECT_NE(run.Char(kX, kY), "╒");
  EXPECT_TEXT(run, 54, 5, " Αναζήτηση   Στηλών  ");
}

TEST(ColumnSearchScreen, MissingAndDamagedFiles) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  auto run = home.Run(kOpen);
  EXPECT_TEXT(run, 1, 24, " Δεν έχει γίνει Επεξεργασία με Αρχειοθέτηση.");
  EXPECT_NE(run.Char(kX, kY), "╒");
  // Two whole records, one of them with bytes outside 1..49 (5, 12 and 44 in common), the
  // other sharing only the 5, and a torn third one that is never read.
  home.SetColumnsBytes({5, 12, 0, 99, 250, 44, 1, 2, 3, 4, 5, 6, 5, 12, 20});
  run = home.Run(kOpen);
  const Shown s = Counters(run);
  EXPECT_EQ(s.read, 2u);
  const std::uint32_t expected[7] = {0, 1, 0, 1, 0, 0, 0};
  for (int m = 0; m <= 6; ++m) EXPECT_EQ(s.match[m], expected[m]) << m;
}

}  // namespace
}  // namespace misc_test
