// The report of the last processing run: its figures, and its box on the real program.
#include "history/last_run_report.h"

#include <gtest/gtest.h>

#include "misc_fixture.h"

namespace misc_test {
namespace {

// The share is a bare "100" or "0" only when all or none were accepted; otherwise it has three
// decimals, even if it rounds to 0.000. The ratio is total / accepted with one decimal, empty when
// nothing was accepted. Coupons take three columns each, rounded up: 7 columns need 3.
TEST(LastRunFigures, ShareRatioAndCoupons) {
  struct Case {
    std::int32_t accepted, total;
    const char *share, *ratio;
    std::int32_t coupons;
  } cases[] = {
      {210, 210, "100", "1.0", 70},
      {0, 210, "0", "", 0},
      {7, 13983816, "0.000", "1997688.0", 3},
      {1, 3, "33.333", "3.0", 1},
      {2, 3, "66.667", "1.5", 1},
      {4, 3 * 8100, "0.016", "6075.0", 2},              // 0.01646 rounds up
      {13983815, 13983816, "100.000", "1.0", 4661272},  // not exactly 100: three decimals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepted);
    EXPECT_EQ(history::FormatShare(c.accepted, c.total), c.share);
    EXPECT_EQ(history::FormatRatio(c.total, c.accepted), c.ratio);
    EXPECT_EQ(history::CouponCount(c.accepted), c.coupons);
  }
}

// Weekdays count from 0 for Sunday, months from 1. An index just outside either table gives an
// empty name.
TEST(LastRunFigures, NamesOfDaysAndMonths) {
  EXPECT_EQ(history::WeekdayName(0), "Κυριακή"_cp);
  EXPECT_EQ(history::WeekdayName(6), "Σάββατο"_cp);
  EXPECT_EQ(history::MonthName(5), "Μαϊου"_cp);
  EXPECT_EQ(history::MonthName(12), "Δεκεμβρίου"_cp);
  EXPECT_TRUE(history::WeekdayName(7).empty());
  EXPECT_TRUE(history::MonthName(0).empty());
}

// A record whose fields agree with each other: day 4 is Thursday, as 14 May 2026 is, and 9:5:7 to
// 10:0:59 lasts 0:55:52. Tests then spoil single fields. The single-digit times show whether the
// report pads with zeros.
processing::AnalysisRecord Analysis(std::int32_t accepted, std::int32_t total, int chosen) {
  processing::AnalysisRecord a{};
  a.AcceptedCount = accepted;
  a.MethodTotal = total;
  a.RunYear = 2026;
  a.RunMonth = 5;
  a.RunDay = 14;
  a.RunDayOfWeek = 4;
  a.StartHour = 9;
  a.StartMinute = 5;
  a.StartSecond = 7;
  a.EndHour = 10;
  a.EndMinute = 0;
  a.EndSecond = 59;
  a.DurationHours = 0;
  a.DurationMinutes = 55;
  a.DurationSeconds = 52;
  a.ChosenCount = std::uint8_t(chosen);
  a.RunMethod = 11;
  return a;
}

// The report opens at (10, 5): item 2 lies on row 4 of the menu at (53, 2).
constexpr int kX = 20, kY = 5;  // kX: the column every line starts at

TEST(LastRunReportScreen, EveryRowOfARunThatAcceptedSeven) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  // The record says 49 chosen while the parameters hold seven, so the 49 expected below can only
  // come from the analysis.
  home.SetAnalysis(Analysis(7, 13983816, 49));
  auto run = home.Run(std::string(kOpenMisc) + "<Down><Enter>");
  // The trailing blanks are compared too, so nothing may be left over after the year.
  EXPECT_TEXT(run, kX, kY + 3, "Πέμπτη 14 Μαϊου 2026        ");
  EXPECT_EQ(run.Attr(kX, kY + 3), 0x1F);
  EXPECT_TEXT(run, kX, kY + 4, "ΕΝΑΡΞΗ 9:5:7   ΛΗΞΗ 10:0:59   ΔΙΑΡΚΕΙΑ 0:55:52");
  EXPECT_EQ(run.Attr(kX + 7, kY + 4), 0x1E);  // the hour, yellow
  EXPECT_EQ(run.Attr(kX + 8, kY + 4), 0x17);  // the colon, light gray
  // Method 11 is full development, shown as one group giving all 6 numbers.
  EXPECT_TEXT(run, kX, kY + 6, "ΜΕΘΟΔΟΣ ΑΝΑΠΤΥΞΗΣ ΑΡΙΘΜΩΝ   (6)");
  EXPECT_EQ(run.Attr(kX + 29, kY + 6), 0x1E);
  EXPECT_EQ(run.Attr(kX + 30, kY + 6), 0x17);
  EXPECT_TEXT(run, kX, kY + 8, "        ΑΡΙΘΜOI  49");
  // Choosing 6 of 49 gives 13983816 columns; with full development the method's own total on the
  // next row is the same.
  EXPECT_TEXT(run, kX, kY + 9, "ΠΛΗΡΗΣ ΑΝΑΠΤΥΞΗ  13983816");
  EXPECT_TEXT(run, kX, kY + 10, "ΑΝΑΠΤΥΞΗ ΜΕΘΟΔΟΥ 13983816");
  EXPECT_TEXT(run, kX, kY + 11, "  ΠΡΟΤΕΙΝΟΜΕΝΕΣ  7   0.000%   1:1997688.0");
  // The columns follow from the text above: the label and its spaces fill 17 cells, so a longer
  // count would shift the share and the ratio to the right.
  EXPECT_EQ(run.Attr(kX + 17, kY + 11), 0x1E);  // 7
  EXPECT_EQ(run.Attr(kX + 21, kY + 11), 0x1E);  // the share
  EXPECT_EQ(run.Attr(kX + 30, kY + 11), 0x1E);  // "1"
  EXPECT_EQ(run.Attr(kX + 31, kY + 11), 0x17);  // ":"
  EXPECT_EQ(run.Attr(kX + 32, kY + 11), 0x1E);  // the ratio
  EXPECT_TEXT(run, kX, kY + 12, "         ΔΕΛΤΙΑ  3");
  // The frame: style 3 in light gray on blue, the shadow beside it.
  EXPECT_EQ(run.Char(10, kY), "╒");
  EXPECT_EQ(run.Char(77, kY + 15), "╛");
  EXPECT_EQ(run.Attr(10, kY), 0x17);
  EXPECT_EQ(run.Attr(78, kY + 1), 0x08);
}

TEST(LastRunReportScreen, AllAndNoneAccepted) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Choosing 6 of 10 gives 210 columns, so this record accepts every one.
  home.SetAnalysis(Analysis(210, 210, 10));
  auto run = home.Run(std::string(kOpenMisc) + "<Down><Enter>");
  EXPECT_TEXT(run, kX, kY + 11, "  ΠΡΟΤΕΙΝΟΜΕΝΕΣ  210   100%   1:1.0");
  EXPECT_TEXT(run, kX, kY + 12, "         ΔΕΛΤΙΑ  70");

  // The same home is used again: the new record replaces the old one before the second run.
  home.SetAnalysis(Analysis(0, 210, 10));
  run = home.Run(std::string(kOpenMisc) + "<Down><Enter>");
  // With none accepted there is no ratio, and the "1:" goes with it; the blanks check that.
  EXPECT_TEXT(run, kX, kY + 11, "  ΠΡΟΤΕΙΝΟΜΕΝΕΣ  0   0%        ");
  EXPECT_TEXT(run, kX, kY + 12, "         ΔΕΛΤΙΑ  0");
}

TEST(LastRunReportScreen, FiguresOfADamagedRecordKeepToTheirMeaning) {
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  // More accepted than the total: 5 / 3 gives 166.667% and 3 / 5 gives 0.6, with no clamping to
  // 100%.
  processing::AnalysisRecord a = Analysis(5, 3, 200);
  a.RunDayOfWeek = 9;
  a.RunMonth = 13;
  a.RunMethod = 0;
  home.SetAnalysis(a);
  auto run = home.Run(std::string(kOpenMisc) + "<Down><Enter>");
  // The spaces around the missing names remain, hence the leading blank and the two before the
  // year.
  EXPECT_TEXT(run, kX, kY + 3, " 14  2026   ");  // no day or month name outside their tables
  EXPECT_TEXT(run, kX, kY + 6, "ΜΕΘΟΔΟΣ ΑΝΑΠΤΥΞΗΣ ΑΡΙΘΜΩΝ   ()");
  EXPECT_TEXT(run, kX, kY + 8, "        ΑΡΙΘΜOI  200");
  // Choosing 6 of 200 gives 82408626300, which does not fit in 32 bits, so the count needs a wider
  // type.
  EXPECT_TEXT(run, kX, kY + 9, "ΠΛΗΡΗΣ ΑΝΑΠΤΥΞΗ  82408626300");
  EXPECT_TEXT(run, kX, kY + 11, "  ΠΡΟΤΕΙΝΟΜΕΝΕΣ  5   166.667%   1:0.6");
  EXPECT_TEXT(run, kX, kY + 12, "         ΔΕΛΤΙΑ  2");
}

TEST(LastRunReportScreen, NoAnalysisShowsMessage28AndTheMenuStaysOpen) {
  // No analysis is written for this home, which is what brings up the message.
  MiscHome home;
  home.SetParams({1, 2, 3, 4, 5, 6, 7});
  auto run = home.Run(std::string(kOpenMisc) + "<Down><Enter>");
  EXPECT_TEXT(run, 1, 24, " Δεν έχει γίνει Επεξεργασία.");
  EXPECT_EQ(run.Attr(1, 24), 0x4F);
  // The message alone would not prove this: the box's top left corner must be absent as well.
  EXPECT_NE(run.Char(10, kY), "╒");  // no report box
  // The key that closes the message is then read by the menu, still open on item 2.
  run = home.Run(std::string(kOpenMisc) + "<Down><Enter>x");
  EXPECT_TEXT(run, 54, 4, " Τελευταία Επεξε/σία ");
  EXPECT_EQ(run.Attr(54, 4), 0x1F);
}

}  // namespace
}  // namespace misc_test
