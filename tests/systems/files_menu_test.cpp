#include "systems/files_menu.h"

#include "systems_fixture.h"

namespace systems_test {
namespace {

class FilesMenuTest : public SystemsTest {
 protected:
  void SetUp() override {
    SystemsTest::SetUp();
    systems::FilesMenuItem = 1;
  }
  // The row of the highlighted item (white on blue at the item's first column), 0 if none.
  static int HighlightedRow() {
    for (int row = 3; row <= 8; ++row)
      if (AttrAt(3, row) == 0x1F && AttrAt(13, row) == 0x1F) return row;
    return 0;
  }
};

TEST_F(FilesMenuTest, DrawsItsSixItems) {
  Keys("");
  EXPECT_THROW(systems::FilesMenu(2, 2), platform::ScriptEnded);
  const char* items[] = {" Επιλογές  ", " Καινούριο ", " Αντιγραφή ",
                         " Διαγραφή  ", " Εγγραφή   ", " Διαδρομή  "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(3, 3 + i, 11), items[i]);
  EXPECT_EQ(Text(2, 2, 13), "╒═══════════╕");
  EXPECT_EQ(HighlightedRow(), 3);
  EXPECT_EQ(AttrAt(4, 4), 0x76);  // hot letter: brown on light gray
  EXPECT_EQ(AttrAt(5, 7), 0x76);  // the γ of Εγγραφή
}

struct MenuKeysCase {
  const char* name;
  const char* keys;
  ui::MenuCode code;
  int item;  // remembered afterwards
};

TEST_F(FilesMenuTest, KeysAndTheirCodes) {
  const MenuKeysCase cases[] = {
      {"Esc closes", "<Esc>", 0, 1},
      {"Right and Left", "<Right>", 1, 1},
      {"Left", "<Down><Left>", 255, 2},
      {"Alt letters of the other menus", "<A-m>", 13, 1},
      {"Alt-E opens Processing", "<A-e>", 15, 1},
      {"Alt-D opens Misc", "<A-d>", 17, 1},
      {"Alt-A, its own letter, does nothing", "<A-a><Esc>", 0, 1},
      {"Up wraps to the last item", "<Up><Esc>", 0, 6},
      {"Down wraps to the first", "<End><Down><Esc>", 0, 1},
      {"Home", "<Down><Down><Home><Esc>", 0, 1},
      {"a hot letter only moves the highlight", "δ<Esc>", 0, 4},
      {"Latin hot letter of the third character", "i<Esc>", 0, 6},
      {"hot letter of Εγγραφή does not save", "G<Esc>", 0, 5},
      {"Alt-X asks; no stays in the menu", "<Down><A-x><Esc><Esc>", 0, 2},
      {"F1 opens the help (no file here: give up)", "<F1><Esc><Esc>", 0, 1},
  };
  for (const MenuKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    systems::FilesMenuItem = 1;
    Keys(c.keys);
    EXPECT_EQ(systems::FilesMenu(2, 2), c.code);
    EXPECT_EQ(systems::FilesMenuItem, c.item);
    EXPECT_EQ(ui::WindowDepth(), 0);
  }
}

TEST_F(FilesMenuTest, AltXYesEndsTheProgram) {
  Keys("<A-x><Enter>");
  EXPECT_THROW(systems::FilesMenu(2, 2), platform::ProgramExit);
}

TEST_F(FilesMenuTest, RemembersItsItemUntilTheParametersAreReset) {
  Keys("d<Esc>");
  systems::FilesMenu(2, 2);
  Keys("");
  EXPECT_THROW(systems::FilesMenu(2, 2), platform::ScriptEnded);
  EXPECT_EQ(HighlightedRow(), 6);
  ui::ResetWindowStack();
  processing::ResetParams(processing::ResetPart::All, 0);
  EXPECT_EQ(systems::FilesMenuItem, 1);
}

TEST_F(FilesMenuTest, SaveItem) {
  Keys("<Down><Down><Down><Down><Enter><Esc><Esc>");  // message 202, then close the menu
  EXPECT_EQ(systems::FilesMenu(2, 2), 0);
  EXPECT_FALSE(Exists("NONAME.DF_"));

  systems::ParamsDirty = true;
  Keys("<Enter><Esc>");  // item 5 is remembered
  EXPECT_EQ(systems::FilesMenu(2, 2), 0);
  EXPECT_TRUE(Exists("NONAME.DF_"));
  EXPECT_FALSE(systems::ParamsDirty);
}

TEST_F(FilesMenuTest, NewSystemFromTheMenu) {
  Keys("<Down><Enter>delta<Enter><Esc>");
  EXPECT_EQ(systems::FilesMenu(2, 2), 0);
  EXPECT_EQ(systems::SystemName, "DELTA");
}

TEST_F(FilesMenuTest, OpenWithNoSystemsChangesNothing) {
  Keys("<Enter><Esc>");
  EXPECT_EQ(systems::FilesMenu(2, 2), 0);
  EXPECT_EQ(systems::SystemName, "NONAME");
}

TEST_F(FilesMenuTest, OpenSwitchesToTheChosenSystem) {
  processing::SystemParams p{};
  p.Method = 4;
  WriteBytes("ALPHA.DF_", &p, sizeof p);
  processing::Params.Method = 11;
  Keys("<Enter>a<Enter><Esc>");
  EXPECT_EQ(systems::FilesMenu(2, 2), 0);
  EXPECT_EQ(systems::SystemName, "ALPHA");
  EXPECT_EQ(processing::Params.Method, 4);
}

TEST_F(FilesMenuTest, TheNumberPanelBesideTheMenu) {
  // Each run stops inside the menu; the screen shows where the panel is.
  auto openWith = [&](bool visible, const char* keys) {
    app::ResetShellState();  // the panel's window goes with the window stack
    ClearScreen();
    ui::PanelVisible = visible;
    Keys(keys);
    EXPECT_THROW(systems::FilesMenu(2, 2), platform::ScriptEnded);
  };
  openWith(true, "");
  EXPECT_EQ(Text(34, 14, 1), "╒");  // shown at (34, 14) when the menu opens
  EXPECT_EQ(Text(76, 20, 1), "╛");

  openWith(true, "<F6>");  // F6 hides it
  EXPECT_FALSE(ui::PanelVisible);
  EXPECT_EQ(Text(34, 14, 1), " ");

  openWith(false, "<F6>");  // and shows it at (33, 12)
  EXPECT_TRUE(ui::PanelVisible);
  EXPECT_EQ(Text(33, 12, 1), "╒");

  // A box of an item hides it while it is open; the menu shows it again afterwards.
  openWith(true, "<Down><Enter>");
  EXPECT_EQ(Text(34, 14, 1), " ");
  EXPECT_EQ(Text(3, 5, 1), "╒");  // the name box at (3, 5)
  openWith(true, "<Down><Enter><Esc>");
  EXPECT_EQ(Text(34, 14, 1), "╒");
  EXPECT_EQ(ui::WindowDepth(), 2);  // the menu and the panel
}

}  // namespace
}  // namespace systems_test
