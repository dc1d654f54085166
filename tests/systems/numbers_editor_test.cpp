// The numbers editor in-process: the list it shows, its keys, the question before the
// results are lost, the method groups and the positions it remembers.
#include "systems/numbers_editor.h"

#include "editor_fixture.h"
#include "platform/graphics.h"
#include "ui/window_stack.h"

namespace editor_test {
namespace {

using processing::Params;

class NumbersEditorTest : public EditorTest {
 protected:
  // Runs the editor on a script that ends with the editor still open; the screen can then
  // be looked at.
  static void RunOpen(std::string_view script) {
    Keys(script);
    EXPECT_THROW(systems::NumbersEditor(2, 3), platform::ScriptEnded);
  }
  static ui::MenuCode Run(std::string_view script) {
    Keys(script);
    return systems::NumbersEditor(2, 3);
  }
  static void Choose(std::initializer_list<int> numbers) {
    for (int n : numbers) Params.Chosen[n - 1] = 1;
    systems::SyncMethodGroups(Params.Chosen);
  }
  static int Row(int v) { return 3 + (v - systems::NumbersPositions.top) + 1; }
};

TEST_F(NumbersEditorTest, WindowHeaderAndRowsWithTheirStatistics) {
  history::Stats.NumberStats[0][0] = 10;  // number 1: appearances, delay
  history::Stats.NumberStats[0][1] = 4;
  history::Stats.NumberStats[1][0] = 20;
  history::Simulation.NumberEstimate[0] = 6;
  history::Simulation.NumberEstimate[1] = 6;
  processing::Analysis.NumberAccepted[0] = 3;
  processing::Analysis.NumberRejected[0] = 9;
  Choose({2});
  for (int withResults = 0; withResults < 2; ++withResults) {
    systems::HasSimulation = systems::HasAnalysis = withResults != 0;
    RunOpen("");
    EXPECT_EQ(Ch(2, 2), 213);  // ╒ of the frame at (x, y − 1)
    EXPECT_EQ(Ch(77, 22), 190);
    EXPECT_EQ(AttrAt(78, 3), 8);  // shadow
    EXPECT_EQ(Text(15, 3, 58), "Εμφάνιση   Καθυστ.    Εκτίμηση       Περάσανε     Κοπήκανε");
    EXPECT_EQ(Text(3, 4, 23), "     1       10 33.3%  ");
    EXPECT_EQ(Text(27, 4, 5), "    4");
    EXPECT_EQ(AttrAt(3, 4), 0x71);  // the cursor row
    EXPECT_EQ(Text(3, 5, 21), "     2       20 66.7%");
    EXPECT_EQ(Text(75, 5, 1), "√");
    EXPECT_EQ(Text(3, 21, 8), "    18  ");
    if (withResults) {
      EXPECT_EQ(Text(35, 4, 10), "    6 50.0");
      EXPECT_EQ(Text(49, 4, 14), "       3 25.0%");
      EXPECT_EQ(Text(65, 4, 9), "        9");
    } else {
      EXPECT_EQ(Text(35, 4, 39), std::string(39, ' '));
    }
    // The scroll marks: more below only.
    EXPECT_EQ(Text(72, 22, 4), "═[▼]");
  }
}

TEST_F(NumbersEditorTest, LeftShiftWalkChoosesUntilAChosenNumber) {
  Choose({3, 4});
  EXPECT_EQ(Run("<LS-Down><LS-Down><LS-Down><LS-Down><Esc>"), 0);
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(Params.Chosen[n - 1], n <= 4 ? 1 : 0) << n;
  EXPECT_EQ(systems::NumbersPositions.cursor, 3);
  EXPECT_TRUE(systems::ParamsDirty);
  // The right Shift drops and moves; the keypad keys under Shift do the same.
  EXPECT_EQ(Run("<RS-Up><RS-8><Down><LS-2><Esc>"), 0);
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(Params.Chosen[n - 1], n == 1 || n == 2 || n == 4) << n;
  EXPECT_EQ(systems::NumbersPositions.cursor, 3);
  // A plain arrow only moves.
  EXPECT_EQ(Run("<Down><Down><Esc>"), 0);
  EXPECT_EQ(Params.Chosen[3 - 1], 0);
  EXPECT_EQ(processing::ChosenCount(), 3);
  EXPECT_EQ(systems::NumbersPositions.cursor, 5);
}

TEST_F(NumbersEditorTest, ResultLossIsAskedOnceAndTheFilesGo) {
  WriteResultFiles();
  systems::HasSimulation = systems::HasAnalysis = true;
  // One Enter for message 2000; a second question would take the Esc and the script would
  // end inside the editor.
  EXPECT_EQ(Run("<Ins><Enter><Down><Ins><Down><Ins><Esc>"), 0);
  EXPECT_FALSE(systems::HasSimulation);
  EXPECT_FALSE(systems::HasAnalysis);
  EXPECT_FALSE(Exists(systems::Files.Simulation));
  EXPECT_FALSE(Exists(systems::Files.Columns));
  EXPECT_FALSE(Exists(systems::Files.Analysis));
  EXPECT_EQ(processing::ChosenCount(), 3);
}

TEST_F(NumbersEditorTest, NoToTheQuestionKeepsEverything) {
  WriteResultFiles();
  systems::HasSimulation = true;
  EXPECT_EQ(Run("<Ins><Esc><C-a><Esc><Esc>"), 0);
  EXPECT_EQ(processing::ChosenCount(), 0);
  EXPECT_TRUE(systems::HasSimulation);
  EXPECT_TRUE(Exists(systems::Files.Simulation));
  EXPECT_FALSE(systems::ParamsDirty);
}

TEST_F(NumbersEditorTest, ChosenAlreadyAsksNothing) {
  Choose({1});
  systems::HasSimulation = true;
  EXPECT_EQ(Run("<Ins><Esc>"), 0);  // the Esc closes the editor, not a question
  EXPECT_TRUE(systems::HasSimulation);
  EXPECT_FALSE(systems::ParamsDirty);
}

TEST_F(NumbersEditorTest, DroppingANumberClearsItsGroupsChoosingPutsItInGroupOne) {
  Choose({7, 8});
  for (int m = 1; m <= 10; ++m) Params.MethodGroups[7 - 1][m - 1] = 2;
  EXPECT_EQ(Run("7<Del><Esc>"), 0);
  for (int m = 1; m <= 10; ++m) {
    EXPECT_EQ(Params.MethodGroups[7 - 1][m - 1], 0) << m;
    EXPECT_EQ(Params.MethodGroups[8 - 1][m - 1], 1) << m;
  }
  EXPECT_EQ(Params.Chosen[7 - 1], 0);
  EXPECT_EQ(Run("<Ins><Esc>"), 0);
  for (int m = 1; m <= 10; ++m) EXPECT_EQ(Params.MethodGroups[7 - 1][m - 1], 1) << m;
  // Ctrl+R drops every number from every method.
  EXPECT_EQ(Run("<C-r><Esc>"), 0);
  for (int n = 1; n <= 49; ++n)
    for (int m = 1; m <= 10; ++m) EXPECT_EQ(Params.MethodGroups[n - 1][m - 1], 0);
  EXPECT_EQ(Run("<C-a><Esc>"), 0);
  EXPECT_EQ(processing::ChosenCount(), 49);
  EXPECT_EQ(Params.MethodGroups[49 - 1][10 - 1], 1);
}

TEST_F(NumbersEditorTest, NumberJumpBufferRules) {
  struct Case {
    const char* digits;
    int expected[3];  // the number gone to after each digit, 0 for no jump
  };
  const Case cases[] = {
      {"27", {2, 27, 0}}, {"53", {5, 3, 0}},  {"111", {1, 11, 1}}, {"0", {0, 0, 0}},
      {"49", {4, 49, 0}}, {"40", {4, 40, 0}}, {"99", {9, 9, 0}},   {"50", {5, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string buffer;
    for (int i = 0; c.digits[i] != 0; ++i)
      EXPECT_EQ(systems::NumberJump(buffer, c.digits[i] - '0'), c.expected[i])
          << c.digits << " digit " << i;
  }
}

TEST_F(NumbersEditorTest, DigitsMoveTheCursorAndTheWindow) {
  EXPECT_EQ(Run("27<Esc>"), 0);
  EXPECT_EQ(systems::NumbersPositions.cursor, 27);
  EXPECT_EQ(systems::NumbersPositions.top, 10);
  EXPECT_EQ(systems::NumbersPositions.bottom, 27);
  EXPECT_EQ(Run("53<Esc>"), 0);
  EXPECT_EQ(systems::NumbersPositions.cursor, 3);
  EXPECT_EQ(systems::NumbersPositions.top, 3);
  EXPECT_EQ(systems::NumbersPositions.bottom, 20);
  EXPECT_EQ(Run("111<Esc>"), 0);
  EXPECT_EQ(systems::NumbersPositions.cursor, 1);
  EXPECT_EQ(Run("5<Down>0<Esc>"), 0);  // 0 empties the buffer and goes nowhere
  EXPECT_EQ(systems::NumbersPositions.cursor, 6);
  // Ins after a digit empties the buffer: the next digit starts a new number.
  EXPECT_EQ(Run("2<Ins>5<Esc>"), 0);
  EXPECT_EQ(systems::NumbersPositions.cursor, 5);
  EXPECT_EQ(Params.Chosen[2 - 1], 1);
}

TEST_F(NumbersEditorTest, PositionsAreRememberedAndTheScreenComesBack) {
  const platform::ScreenState before = platform::Screen();
  EXPECT_EQ(Run("<PgDn><Up><Up><Esc>"), 0);
  EXPECT_EQ(systems::NumbersPositions.top, 19);
  EXPECT_EQ(systems::NumbersPositions.bottom, 36);
  EXPECT_EQ(systems::NumbersPositions.cursor, 34);
  for (int y = 1; y <= 23; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(before.cells[y - 1][x - 1].ch, Ch(x, y));
  RunOpen("");
  EXPECT_EQ(Text(3, 4, 8), "    19  ");
  EXPECT_EQ(AttrAt(3, Row(34)), 0x71);
  EXPECT_EQ(Text(72, 22, 4), "[▲▼]");
  RunOpen("<C-PgDn>");
  EXPECT_EQ(Text(3, 4, 8), "    32  ");
  EXPECT_EQ(Text(3, 21, 8), "    49  ");
  RunOpen("<C-PgDn><C-PgUp><End>");
  EXPECT_EQ(Text(3, 4, 8), "     1  ");
  EXPECT_EQ(AttrAt(3, 21), 0x71);
  // A full reset of the parameters puts them back to the first page.
  processing::ResetParams(processing::ResetPart::All, 0);
  EXPECT_EQ(systems::NumbersPositions.top, 1);
  EXPECT_EQ(systems::NumbersPositions.cursor, 1);
  EXPECT_EQ(systems::NumbersPositions.bottom, 18);
}

TEST_F(NumbersEditorTest, KeysThatSwitchMenus) {
  struct Case {
    const char* key;
    ui::MenuCode code;
  };
  const Case cases[] = {{"<A-e>", 15},   {"<A-o>", 14},  {"<A-a>", 11},
                        {"<A-d>", 17},   {"<A-k>", 16},  {"<A-m>", 13},
                        {"<Left>", 255}, {"<Right>", 1}, {"<Esc>", 0}};
  for (const Case& c : cases) {
    Params.Chosen[0] = 0;
    EXPECT_EQ(Run(std::string("<Ins>") + c.key), c.code) << c.key;
    EXPECT_EQ(Params.Chosen[0], 1) << c.key;  // the marks are copied back on every exit
  }
}

TEST_F(NumbersEditorTest, AltXAsksAndEndsTheProgramKeepingTheMarks) {
  Keys("<Ins><A-x><Esc><Down><A-x><Enter>");
  try {
    systems::NumbersEditor(2, 3);
    ADD_FAILURE() << "the program did not end";
  } catch (const platform::ProgramExit&) {
  } catch (const platform::ScriptEnded&) {
    // ExitProgram may ask about saving; the marks are back before it does.
  }
  EXPECT_EQ(Params.Chosen[0], 1);
  EXPECT_EQ(systems::NumbersPositions.cursor, 2);
}

TEST_F(NumbersEditorTest, PanelFollowsTheCursorOneRowBelow) {
  RunOpen("<F6><Down>");
  EXPECT_TRUE(ui::PanelVisible);
  EXPECT_TRUE(ui::PanelShown());
  EXPECT_EQ(Ch(19, Row(2) + 1), 213);  // the panel's frame corner
  // Closing the editor takes the panel away; F6 switches it off for good.
  app::ResetShellState();
  ui::PanelVisible = true;
  EXPECT_EQ(Run("<Esc>"), 0);
  EXPECT_TRUE(ui::PanelVisible);
  EXPECT_FALSE(ui::PanelShown());
  EXPECT_EQ(ui::WindowDepth(), 0);
  EXPECT_EQ(Run("<F6><Esc>"), 0);
  EXPECT_FALSE(ui::PanelVisible);
  EXPECT_FALSE(ui::PanelShown());
}

TEST_F(NumbersEditorTest, WithoutMemoryForTheWindowNothingHappens) {
  platform::SetMemoryBudget(100);
  const platform::ScreenState before = platform::Screen();
  EXPECT_EQ(Run(""), 0);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(before.cells[y - 1][x - 1].ch, Ch(x, y));
}

TEST_F(NumbersEditorTest, ChartAndCtrlWLeaveTheListAsItIs) {
  ASSERT_EQ(platform::graphics::RegisterDriver(), 0);
  ASSERT_EQ(platform::graphics::RegisterSmallFont(), 0);
  RunOpen("");
  const platform::ScreenState before = platform::Screen();
  // Ctrl+W does nothing in the numbers list, in the chart as in the list. (The chart shows
  // 1..40; leaving with the cursor on 1 shows 1..18 again.)
  RunOpen("<C-g><C-w><Right><Left><Esc><C-w>");
  EXPECT_FALSE(charts::ChartMode);
  EXPECT_FALSE(platform::graphics::GraphicsOpen());
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(before.cells[y - 1][x - 1].ch, Ch(x, y)) << x << "," << y;
      ASSERT_EQ(before.cells[y - 1][x - 1].attr, AttrAt(x, y)) << x << "," << y;
    }
}

// The real program on a key script: "r" on the menu bar (which also ends the about box)
// and Enter open the numbers editor.
class NumbersEditorScreen : public ::testing::Test {
 protected:
  SystemHome home;
};

TEST_F(NumbersEditorScreen, ListWithAndWithoutTheStoredResults) {
  home.simulation.Total = 10;
  home.simulation.NumberEstimate[0] = 5;
  home.simulation.NumberEstimate[1] = 5;
  home.analysis.NumberAccepted[0] = 7;
  home.analysis.NumberRejected[0] = 21;
  home.params.Chosen[2 - 1] = 1;
  for (int results = 0; results < 2; ++results) {
    home.Write(results != 0, results != 0);
    const auto run = home.Run("r<Enter>");
    EXPECT_EQ(run.Text(15, 3, 58), "Εμφάνιση   Καθυστ.    Εκτίμηση       Περάσανε     Κοπήκανε");
    // Number 1 is in two of the three draws (2 of 18 appearances), the last one among them.
    EXPECT_EQ(run.Text(3, 4, 29), "     1        2 11.1%       0");
    EXPECT_EQ(run.Text(3, 10, 29), "     7        1 5.6%        1");
    EXPECT_EQ(run.Text(3, 19, 29), "    16        0 0%          3");
    EXPECT_EQ(run.Char(75, 5), "√");
    EXPECT_EQ(run.Attr(3, 4), 0x71);
    EXPECT_EQ(run.Attr(13, 5), 0x1F);
    if (results) {
      EXPECT_EQ(run.Text(35, 4, 10), "    5 50.0");
      EXPECT_EQ(run.Text(49, 4, 25), "       7 25.0%         21");
      EXPECT_EQ(run.Text(35, 6, 39), "    0 0%      " + std::string(7, ' ') + "0 0%" +
                                         std::string(5, ' ') + std::string(8, ' ') + "0");
      EXPECT_NE(run.Text(1, 24, 80).find(" E10 "), std::string::npos);
    } else {
      for (int y = 4; y <= 21; ++y) EXPECT_EQ(run.Text(35, y, 39), std::string(39, ' ')) << y;
    }
  }
}

TEST_F(NumbersEditorScreen, ResultLossIsAskedOnceAndTheFilesAreDeleted) {
  home.simulation.Total = 10;
  home.Write(true, true);
  // Ins, yes to message 2000, two more choices without a question, Esc, then Alt-X at the
  // menu bar and yes to saving the parameters.
  const auto asked = home.Run("r<Enter><Ins>");
  EXPECT_EQ(asked.Text(1, 24, 46), " Προσοχή!  Απώλεια πληροφοριών Εξομ./Επεξεργ. ");
  EXPECT_EQ(asked.Text(47, 24, 3), "(6)");
  const auto run = home.Run("r<Enter><Ins><Enter><Down><Ins><Down><Ins><Esc><A-x><Enter>");
  EXPECT_FALSE(platform::FileExists(home.Simulation()));
  EXPECT_FALSE(platform::FileExists(home.Analysis()));
  EXPECT_FALSE(platform::FileExists(home.Columns()));
  const processing::SystemParams saved = home.Saved();
  for (int n = 1; n <= 49; ++n) EXPECT_EQ(saved.Chosen[n - 1], n <= 3 ? 1 : 0) << n;
  for (int m = 1; m <= 10; ++m) EXPECT_EQ(saved.MethodGroups[3 - 1][m - 1], 1) << m;
}

TEST_F(NumbersEditorScreen, StatusLineFollowsTheMarks) {
  home.Write(false, false);
  const auto run = home.Run("r<Enter><C-a>");
  EXPECT_NE(run.Text(1, 24, 80).find("A49"), std::string::npos) << run.Text(1, 24, 80);
  for (int y = 4; y <= 21; ++y) EXPECT_EQ(run.Char(75, y), "√") << y;
}

}  // namespace
}  // namespace editor_test
