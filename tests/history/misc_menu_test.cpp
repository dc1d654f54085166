// The Misc menu on the real program: its items and hot letters, the moves of the selection,
// hot keys that select without running, the remembered item and the ways out to the bar.
#include "history/misc_menu.h"

#include <gtest/gtest.h>

#include "misc_fixture.h"

namespace misc_test {
namespace {

// The menu box at (53, 2); item i on row 2 + i, its text from column 54.
constexpr int kX = 53, kY = 2;
constexpr int kSelected = 0x1F, kNormal = 0x70, kHot = 0x76;

const char* const kItems[5] = {" Αποψη Προτεινομένων ", " Τελευταία Επεξε/σία ",
                               " Αναζήτηση   Στηλών  ", " Νικήτριες   Στήλες  ",
                               " Εξομοιωτής          "};
// Column of each item's hot letter.
const int kHotColumn[5] = {kX + 3, kX + 2, kX + 5, kX + 2, kX + 2};

// The item shown as selected; 0 when none is (or the menu is closed).
int SelectedItem(const testing_support::HeadlessRun& run) {
  int selected = 0;
  for (int i = 1; i <= 5; ++i)
    if (run.Attr(kX + 1, kY + i) == kSelected &&
        At(run, kX + 1, kY + i, kItems[i - 1]) == kItems[i - 1])
      selected = selected == 0 ? i : -1;
  return selected;
}

class MiscMenuScreen : public ::testing::Test {
 protected:
  void SetUp() override { home.SetParams({1, 2, 3, 4, 5, 6, 7}); }
  testing_support::HeadlessRun Open(const std::string& keys) {
    return home.Run(std::string(kOpenMisc) + keys);
  }
  MiscHome home;
};

TEST_F(MiscMenuScreen, ItemsAndHotLetters) {
  auto run = Open("");
  EXPECT_EQ(run.Char(kX, kY), "╒");
  EXPECT_EQ(run.Attr(kX, kY), 0x7F);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TEXT(run, kX + 1, kY + i, kItems[i - 1]);
    if (i == 1) {
      EXPECT_EQ(run.Attr(kX + 1, kY + i), kSelected);
      EXPECT_EQ(run.Attr(kHotColumn[0], kY + i), kSelected);
    } else {
      EXPECT_EQ(run.Attr(kX + 1, kY + i), kNormal);
      EXPECT_EQ(run.Attr(kHotColumn[i - 1], kY + i), kHot);
    }
  }
  EXPECT_EQ(SelectedItem(run), 1);
}

TEST_F(MiscMenuScreen, MovesOfTheSelection) {
  struct Case {
    const char* keys;
    int selected;
  };
  const Case cases[] = {
      {"<Up>", 5},        {"<Up><Down>", 1},  {"<Down><Down>", 3}, {"<End>", 5},
      {"<End><Down>", 1}, {"<End><Home>", 1}, {"<End><End>", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectedItem(Open(c.keys)), c.selected) << c.keys;
}

TEST_F(MiscMenuScreen, HotKeysSelectWithoutRunning) {
  struct Case {
    const char* key;
    int selected;
  };
  const Case cases[] = {
      {"z", 3}, {"Z", 3}, {"ζ", 3}, {"Ζ", 3}, {"t", 2}, {"τ", 2}, {"N", 4},
      {"ν", 4}, {"e", 5}, {"Ε", 5}, {"p", 1}, {"Π", 1}, {"q", 1},  // q is no hot key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto run = Open(std::string("<Down>") + c.key);
    EXPECT_EQ(SelectedItem(run), c.key[0] == 'q' ? 2 : c.selected);
    // Nothing ran: no message and no window below the menu.
    EXPECT_TEXT(run, 1, 24, " F1 ");
    EXPECT_NE(run.Char(kX - 2, kY + 5), "╒");
  }
}

TEST_F(MiscMenuScreen, TheLastItemChosenIsWhereTheMenuOpensAgain) {
  auto run = Open("<Down><Down><Esc><Enter>");
  EXPECT_EQ(SelectedItem(run), 3);
  // Enter runs the item and the menu stays open on it afterwards.
  run = Open("<Down><Enter>x");
  EXPECT_EQ(SelectedItem(run), 2);
}

TEST_F(MiscMenuScreen, WaysOutToTheBar) {
  // Right wraps round to the first menu, Files; Alt+A opens it too.
  for (const char* keys : {"<Right>", "<A-a>"}) {
    SCOPED_TRACE(keys);
    auto run = Open(keys);
    EXPECT_EQ(SelectedItem(run), 0);
    EXPECT_NE(run.Text(1, 3, 80).find(" Επιλογές  "), std::string::npos) << run.Text(1, 3, 80);
  }
  // Esc closes the menu; the bar keeps its place.
  auto run = Open("<Esc>");
  EXPECT_NE(run.Char(kX, kY), "╒");
  // Alt+X asks first; no goes back to the menu.
  run = Open("<A-x>");
  EXPECT_TEXT(run, 1, 24, " Επιβεβαίωση!  Εξοδος προγράμματος");
  run = Open("<A-x><Esc>");
  EXPECT_EQ(SelectedItem(run), 1);
}

TEST_F(MiscMenuScreen, F6ShowsThePanelBesideTheMenu) {
  auto run = Open("<F6>");
  EXPECT_EQ(run.Char(33, 14), "╒");
  EXPECT_EQ(SelectedItem(run), 1);
  run = Open("<F6><F6>");
  EXPECT_NE(run.Char(33, 14), "╒");
}

}  // namespace
}  // namespace misc_test
