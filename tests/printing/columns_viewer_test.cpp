// The proposed-columns viewer on the real program: the strip, the grid marks, the four
// counters and the paging keys over files of 1, 5, 24, 25 and 100 columns.
#include "printing/columns_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "history/misc_fixture.h"

namespace misc_test {
namespace {

// The viewer opens at (3, 4): item 1 lies on row 3 of the menu at (53, 2).
constexpr int kX = 3, kY = 4;
const std::string kOpen = std::string(kOpenMisc) + "<Enter>";

int SlotColumn(int slot) {
  return kX + 2 + 3 * (slot - 1);
}
// The grid at (kX + 1, kY + 9): the cell of number n.
int GridX(int n) {
  return kX + 1 - 2 + 3 * ((n - 1) % 10 + 1);
}
int GridY(int n) {
  return kY + 9 + (n - 1) / 10 + 1;
}

std::string Repeat(const std::string& key, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += key;
  return s;
}

testing_support::HeadlessRun View(int columns, const std::string& keys) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  home.SetColumnsBytes(MiscHome::NumberedColumns(columns));
  return home.Run(kOpen + keys);
}

void ExpectCounters(const testing_support::HeadlessRun& run, const std::string& column,
                    const std::string& page) {
  // The eight-character fields are cleared before each value is written.
  auto field = [](const std::string& value) {
    return value + "η" + std::string(value.size() < 7 ? 7 - value.size() : 0, ' ');
  };
  EXPECT_TEXT(run, kX + 64, kY + 10, field(column));
  EXPECT_TEXT(run, kX + 64, kY + 13, field(page));
}

TEST(ColumnsViewerScreen, OneColumn) {
  auto run = View(1, "");
  EXPECT_TEXT(run, kX + 44, kY + 10, "ΤΡΕΧΟΥΣΑ  Στήλη   : 1η");
  EXPECT_TEXT(run, kX + 44, kY + 11, "Συνολικές Στήλες  : 1");
  EXPECT_TEXT(run, kX + 44, kY + 13, "ΤΡΕΧΟΥΣΑ  Σελίδα  : 1η");
  EXPECT_TEXT(run, kX + 44, kY + 14, "Σύνολο    Σελίδων : 1");
  EXPECT_EQ(run.Attr(kX + 64, kY + 10), 0x1E);  // the value yellow, the mark light gray
  EXPECT_EQ(run.Attr(kX + 65, kY + 10), 0x17);
  // The column in slot 1, highlighted, with its markers; its numbers marked on the grid.
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TEXT(run, SlotColumn(1), kY + 1 + k, " " + std::to_string(k));
    EXPECT_EQ(run.Attr(SlotColumn(1) + 1, kY + 1 + k), 0x1E);
    EXPECT_EQ(run.Attr(GridX(k), GridY(k)), 0x74);
  }
  EXPECT_EQ(run.Char(SlotColumn(1) + 1, kY + 1), "▼");
  EXPECT_EQ(run.Char(SlotColumn(1) + 1, kY + 8), "▲");
  EXPECT_EQ(run.Attr(GridX(7), GridY(7)), 0x17);
  EXPECT_TEXT(run, SlotColumn(2), kY + 2, "  ");  // slot 2 stays empty
  EXPECT_TEXT(run, GridX(49), GridY(49), "49");
  // The frame and no scroll marks: nothing lies before or after the window.
  EXPECT_EQ(run.Char(kX, kY), "╒");
  EXPECT_EQ(run.Char(kX + 74, kY + 16), "╛");
  EXPECT_TEXT(run, kX + 69, kY + 16, "═════");

  // Every paging key leaves the cursor on the only column.
  for (const char* keys : {"<Right>", "<Down>", "<End>", "<Home>", "<Left>", "<PgDn>", "<PgUp>",
                           "<C-PgDn>", "<C-PgUp>"}) {
    SCOPED_TRACE(keys);
    auto moved = View(1, keys);
    ExpectCounters(moved, "1", "1");
    EXPECT_EQ(moved.Char(SlotColumn(1) + 1, kY + 1), "▼");
  }
}

TEST(ColumnsViewerScreen, FullPageOfTwentyFour) {
  auto run = View(24, "<End>");
  ExpectCounters(run, "24", "1");
  EXPECT_EQ(run.Char(SlotColumn(24) + 1, kY + 1), "▼");
  EXPECT_EQ(run.Char(SlotColumn(1) + 1, kY + 1), " ");
  EXPECT_EQ(run.Attr(SlotColumn(1) + 1, kY + 2), 0x17);  // slot 1 back to normal
  // PgDn, Ctrl+PgDn and Right on slot 24 beep and change nothing.
  run = View(24, "<End><PgDn><C-PgDn><Right>");
  ExpectCounters(run, "24", "1");
  EXPECT_TEXT(run, SlotColumn(1), kY + 2, " 1");
}

TEST(ColumnsViewerScreen, TwentyFiveColumnsPageDownByOne) {
  auto run = View(25, "<PgDn>");
  ExpectCounters(run, "25", "2");
  EXPECT_TEXT(run, kX + 44, kY + 14, "Σύνολο    Σελίδων : 2");
  EXPECT_TEXT(run, SlotColumn(1), kY + 2, " 2");  // slot 1 now holds column 2
  EXPECT_EQ(run.Char(SlotColumn(24) + 1, kY + 8), "▲");
  // The scroll marks tell that a column lies before the window.
  EXPECT_TEXT(run, kX + 69, kY + 16, "═[▲]");
}

TEST(ColumnsViewerScreen, HundredColumnsScrollAndReturn) {
  auto run = View(100, Repeat("<Right>", 24));
  ExpectCounters(run, "25", "2");
  EXPECT_TEXT(run, SlotColumn(24), kY + 2, "25");  // column 25 = 25..30
  EXPECT_TEXT(run, SlotColumn(1), kY + 2, " 2");
  EXPECT_TEXT(run, kX + 69, kY + 16, "[▲▼]");
  run = View(100, Repeat("<Right>", 24) + "<PgUp>");
  ExpectCounters(run, "1", "1");
  EXPECT_TEXT(run, SlotColumn(1), kY + 2, " 1");
  EXPECT_EQ(run.Char(SlotColumn(1) + 1, kY + 1), "▼");
  // Left on slot 1 after the scroll goes back one column at a time.
  run = View(100, Repeat("<Right>", 24) + Repeat("<Left>", 24));
  ExpectCounters(run, "1", "1");
}

TEST(ColumnsViewerScreen, CtrlPgDnShowsTheLastTwentyFour) {
  for (int total : {48, 50, 100}) {
    SCOPED_TRACE(total);
    auto run = View(total, "<C-PgDn>");
    ExpectCounters(run, std::to_string(total), std::to_string((total + 23) / 24));
    EXPECT_EQ(run.Char(SlotColumn(24) + 1, kY + 1), "▼");
    // Slot 1 holds column total − 23 (record total − 24), slot 24 the last one.
    const auto bytes = MiscHome::NumberedColumns(total);
    auto twoDigits = [](int n) { return (n < 10 ? " " : "") + std::to_string(n); };
    EXPECT_TEXT(run, SlotColumn(1), kY + 2, twoDigits(bytes[std::size_t(6 * (total - 24))]));
    EXPECT_TEXT(run, SlotColumn(24), kY + 7, twoDigits(bytes[std::size_t(6 * total - 1)]));
    auto back = View(total, "<C-PgDn><C-PgUp>");
    ExpectCounters(back, "1", "1");
  }
}

TEST(ColumnsViewerScreen, EndOnAShortPageStopsAtTheLastColumn) {
  auto run = View(5, "<End>");
  ExpectCounters(run, "5", "1");
  EXPECT_EQ(run.Char(SlotColumn(5) + 1, kY + 1), "▼");
  run = View(5, "<End><Home>");
  ExpectCounters(run, "1", "1");
}

TEST(ColumnsViewerScreen, MissingEmptyAndDamagedFiles) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  auto run = home.Run(kOpen);
  EXPECT_TEXT(run, 1, 24, " Δεν έχει γίνει Επεξεργασία με Αρχειοθέτηση.");
  EXPECT_NE(run.Char(kX, kY), "╒");

  home.SetColumnsBytes({});
  run = home.Run(kOpen);
  EXPECT_NE(run.Char(kX, kY), "╒");
  EXPECT_TEXT(run, 1, 24, " F1 ");  // no message either

  // Two whole records and a torn one; numbers outside 1..49 are shown, never marked.
  home.SetColumnsBytes({1, 2, 3, 4, 5, 60, 200, 0, 7, 8, 9, 10, 11, 12, 13});
  run = home.Run(kOpen + "<Right>");
  EXPECT_TEXT(run, kX + 44, kY + 11, "Συνολικές Στήλες  : 2");
  ExpectCounters(run, "2", "1");
  EXPECT_TEXT(run, SlotColumn(2), kY + 2, "**");
  EXPECT_TEXT(run, SlotColumn(2), kY + 3, " 0");
  EXPECT_EQ(run.Attr(GridX(7), GridY(7)), 0x74);
  run = home.Run(kOpen);
  EXPECT_TEXT(run, SlotColumn(1), kY + 7, "60");
  EXPECT_EQ(run.Attr(GridX(5), GridY(5)), 0x74);

  // A record that starts with 0 is a column of the file like any other: it is drawn, and
  // the cursor passes over it to the columns after it.
  home.SetColumnsBytes({1, 2, 3, 4, 5, 6, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  for (const char* keys : {"<Right><Right>", "<End>"}) {
    SCOPED_TRACE(keys);
    run = home.Run(kOpen + keys);
    ExpectCounters(run, "3", "1");
    EXPECT_TEXT(run, SlotColumn(2), kY + 2, " 0");
    EXPECT_TEXT(run, SlotColumn(2), kY + 4, " 9");
    EXPECT_EQ(run.Char(SlotColumn(3) + 1, kY + 1), "▼");
  }
  run = home.Run(kOpen + "<Right>");
  ExpectCounters(run, "2", "1");
  EXPECT_EQ(run.Attr(GridX(9), GridY(9)), 0x74);
}

}  // namespace
}  // namespace misc_test
