/*
 * Tests the list from which a system is chosen, first its parts and then the whole. SortNames,
 * FindByLetter and the page arithmetic of NameListView run without a screen; CollectNames and
 * NameList run on files made in the fixture's directory, with scripted keys and a look at the
 * drawn cells. Entries are counted from 1 in the view and on the screen, but from 0 in
 * FindByLetter. A script that runs out while the list is open throws ScriptEnded, and the window
 * stack then has to be reset before the next run. One test starts the whole program headless.
 */
#include "systems/name_list.h"

#include <algorithm>
#include <random>

#include "systems_fixture.h"

namespace systems_test {
namespace {

using systems::NameListView;

class NameListTest : public SystemsTest {
 protected:
  void MakeSystems(int count) {
    // The two-digit numbers make byte order equal to number order up to 99, so with only these
    // files entry n of the sorted list is system n. The files are empty: being listed depends on
    // the name alone.
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "S%02d.DF_", i);
      WriteBytes(name, "", 0);
    }
  }
};

TEST(NameListSort, ByteOrderWithPrefixesFirst) {
  std::vector<std::string> names = {"NONAME", "B", "AB", "A", "ZZ", "ΑΛΦΑ", "A1", "NO"};
  for (auto& n : names) n = platform::Utf8ToCp737(n);
  std::vector<std::string> expected = names;
  // Greek letters take bytes above 127 in code page 737. Compared as plain char, where that type
  // is signed, they would be negative and sort before Latin ones. The expected order is A, A1, AB,
  // B, NO, NONAME, ZZ, ΑΛΦΑ.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  systems::SortNames(names);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.front(), "A");
  EXPECT_EQ(names.back(), platform::Utf8ToCp737("ΑΛΦΑ"));  // Greek bytes lie above Latin
}

TEST(NameListSort, ManyNamesWithRepeats) {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  // 999 draws from 300 values must repeat some of them. The names sort as text, so "10" comes
  // before "2", and the fixed seed gives the same names on every run.
  for (int i = 0; i < 999; ++i) names.push_back(std::to_string(rng() % 300));
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  systems::SortNames(names);
  EXPECT_EQ(names, expected);
}

TEST(NameListSearch, FirstNameWithTheLetterInUpperCase) {
  const std::vector<std::string> names = {"ALPHA", "BETA", "NEW", "NONAME", "n2"};
  // The typed letter is matched in either case, and the first hit wins: NEW at index 2, not NONAME
  // at 3. A result of -1 means no match.
  EXPECT_EQ(systems::FindByLetter(names, 'n'), 2);
  EXPECT_EQ(systems::FindByLetter(names, 'N'), 2);
  EXPECT_EQ(systems::FindByLetter(names, 'Q'), -1);
  EXPECT_EQ(systems::FindByLetter(names, '1'), -1);
}

struct ViewCase {
  const char* name;
  int count;
  const char* keys;  // d down, u up, D PgDn, U PgUp, e End, h Home, E Ctrl-PgDn, H Ctrl-PgUp
  int top, bottom, current;
};

TEST(NameListView, Keys) {
  // A page has 18 rows. With 30 entries the last page starts at 30 - 18 + 1 = 13, and PgDn puts
  // the current entry on its last row. The case "Duhu" goes from 13..30 with 30 current to 29,
  // then Home to 13, and the last Up pulls the page to 12..29 with 12 current.
  const ViewCase cases[] = {
      {"down to the last row", 30, "ddddddddddddddddd", 1, 18, 18},
      {"one more down scrolls", 30, "dddddddddddddddddd", 2, 19, 19},
      {"PgDn from the first page", 30, "D", 13, 30, 30},
      {"PgDn at the end does nothing", 30, "DD", 13, 30, 30},
      {"PgUp back", 30, "DU", 1, 18, 1},
      {"Ctrl-PgDn and Ctrl-PgUp", 40, "EH", 1, 18, 1},
      {"Ctrl-PgDn", 40, "E", 23, 40, 40},
      {"End and Home", 30, "eh", 1, 18, 1},
      {"End", 5, "e", 1, 5, 5},
      {"up at the top does nothing", 5, "u", 1, 5, 1},
      {"up on the first row scrolls", 30,
       "Du"
       "h"
       "u",
       12, 29, 12},
      {"down at the very end does nothing", 3, "ddddd", 1, 3, 3},
      {"PgUp not past the first", 30, "dddddddddddddddddddddU", 1, 18, 1},
  };
  // The same 40 names serve every case, even those with a count of 3 or 5: the end of the list
  // comes from the count given to FirstPage, not from the size of this vector.
  const std::vector<std::string> names(40, "X");
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    NameListView v = systems::FirstPage(c.count);
    for (const char* k = c.keys; *k; ++k) {
      // These are the PC's extended key codes, passed below with the flag that marks a key without
      // a character. Any letter not tested here falls through to 132, Ctrl-PgUp.
      const std::uint8_t scan = *k == 'd'   ? 80
                                : *k == 'u' ? 72
                                : *k == 'D' ? 81
                                : *k == 'U' ? 73
                                : *k == 'e' ? 79
                                : *k == 'h' ? 71
                                : *k == 'E' ? 118
                                            : 132;
      systems::NameListKey(v, names, true, scan);
    }
    EXPECT_EQ(v.top, c.top);
    EXPECT_EQ(v.bottom, c.bottom);
    EXPECT_EQ(v.current, c.current);
  }
}

TEST(NameListView, LetterSearchMovesThePage) {
  std::vector<std::string> names;
  // Index 34 is entry 35 and index 2 is entry 3. Going down, the page ends at the hit: 35 - 17 =
  // 18 is the top. Going up, it starts there: 3 + 17 = 20 is the bottom.
  for (int i = 0; i < 40; ++i) names.push_back(i == 34 ? "NONAME" : i == 2 ? "BETA" : "X");
  NameListView v = systems::FirstPage(40);
  EXPECT_TRUE(systems::NameListKey(v, names, false, 'n'));  // below the page: it ends there
  EXPECT_EQ(v.bottom, 35);
  EXPECT_EQ(v.top, 18);
  EXPECT_EQ(v.current, 35);
  EXPECT_TRUE(systems::NameListKey(v, names, false, 'b'));  // above: the page starts there
  EXPECT_EQ(v.top, 3);
  EXPECT_EQ(v.bottom, 20);
  EXPECT_EQ(v.current, 3);
  // A letter that matches no name returns false and leaves the current entry where it was.
  EXPECT_FALSE(systems::NameListKey(v, names, false, 'q'));
  EXPECT_EQ(v.current, 3);
}

TEST_F(NameListTest, CollectsOnlyNamesOfSystems) {
  MakeSystems(3);
  WriteBytes("lower.df_", "", 0);
  WriteBytes("TOOLONGNAME.DF_", "", 0);
  WriteBytes(".DF_", "", 0);
  WriteBytes("A.B.DF_", "", 0);
  WriteBytes("OTHER.SG_", "", 0);
  std::vector<std::string> names;
  systems::CollectNames(systems::WorkDir, ".DF_", names);
  // Sorting makes the comparison independent of the order in which the directory yields its files.
  // "lower" comes last because small letters lie above capitals; it also shows that the extension
  // matches in either case while the name keeps its own.
  systems::SortNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"S01", "S02", "S03", "lower"}));
}

TEST_F(NameListTest, WithoutMemoryForTheWindowNothingIsChosen) {
  MakeSystems(3);
  platform::SetMemoryBudget(0);
  // With an empty script, reading a key would throw, so the empty result below comes from giving
  // up before the list is shown.
  Keys("");  // no key is read
  EXPECT_EQ(systems::NameList(14, 3, ".DF_"), "");
  EXPECT_EQ(Text(14, 3, 1), " ");
}

TEST_F(NameListTest, EmptyDirectoryShowsNothing) {
  EXPECT_EQ(systems::NameList(14, 3, ".DF_"), "");  // no key is read, no window shown
  EXPECT_EQ(ui::WindowDepth(), 0);
}

TEST_F(NameListTest, ScreenAndChoice) {
  MakeSystems(30);
  WriteBytes("NONAME.DF_", "", 0);
  Keys("<Down><Esc>");
  EXPECT_EQ(systems::NameList(14, 3, ".DF_"), "");
  // NONAME sorts before the S names, so 31 entries are listed and entry n is system n - 1. PgDn
  // makes entry 31 current, Up moves to 30, and Enter returns S29.
  Keys("<PgDn><Up><Enter>");
  EXPECT_EQ(systems::NameList(14, 3, ".DF_"), "S29");
  EXPECT_EQ(ui::WindowDepth(), 0);

  // The screen while the list is open: the current entry in magenta, the scroll marks.
  Keys("<Down>");
  // The window's corner is at (14, 3), so entries start at column 15 on row 4. Eighteen of them
  // reach row 21 and the lower frame is row 22. Down has made entry 2 current, on row 5.
  EXPECT_THROW(systems::NameList(14, 3, ".DF_"), platform::ScriptEnded);
  EXPECT_EQ(Text(15, 4, 14), "   1 NONAME   ");
  EXPECT_EQ(AttrAt(16, 4), 0x71);  // blue index on light gray
  EXPECT_EQ(Text(15, 5, 14), "   2 S01      ");
  EXPECT_EQ(AttrAt(17, 5), 0x57);  // light gray index on magenta
  EXPECT_EQ(AttrAt(20, 5), 0x5E);  // yellow name on magenta
  EXPECT_EQ(Text(24, 22, 2), "═[");
  EXPECT_EQ(platform::CellAt(26, 22).ch, 31);  // ▼
  EXPECT_EQ(AttrAt(26, 22), 0x80 + 0x74);      // blinking red on light gray
  EXPECT_EQ(Text(27, 22, 3), "]═╛");
  ui::ResetWindowStack();

  // A letter moves the highlight without closing the list; it takes Enter to return the name.
  Keys("N<Enter>");
  EXPECT_EQ(systems::NameList(14, 3, ".DF_"), "NONAME");
}

// A system file whose name the screen's code page cannot show is listed with "?" for what
// it cannot show, and no file has that name: choosing it says why it does not open and
// changes nothing, where a name it can show opens.
TEST(NameListInTheProgram, ANameTheScreenCannotShowSaysWhyItDoesNotOpen) {
  testing_support::TempDir home;
  std::filesystem::copy_file(std::string(QUINTARA_BUILD_DIR) + "/share/quintara/History.SD_",
                             home.File("History.SD_"));
  processing::SystemParams p{};
  p.Method = 4;
  // A .DF_ file is written here as the raw bytes of the structure, with Method the only field that
  // is not zero.
  const std::string params(reinterpret_cast<const char*>(&p), sizeof p);
  testing_support::WriteFileText(home.File("日本.DF_"), params);
  testing_support::WriteFileText(home.File("ALPHA.DF_"), params);
  // F10 and Enter open the Files menu, Enter its first item; "??" is first in byte order.
  const std::string open = "<F10><Enter><Enter>";
  // Each RunHeadless starts the program anew in the same home and returns the screen as the keys
  // left it, so the longer scripts repeat the opening keys.
  const auto list = testing_support::RunHeadless(home.path(), open);
  EXPECT_EQ(list.Text(15, 4, 14), "   1 ??       ");
  EXPECT_EQ(list.Text(15, 5, 14), "   2 ALPHA    ");

  const auto chosen = testing_support::RunHeadless(home.path(), open + "<Enter>");
  EXPECT_EQ(chosen.Text(1, 24, 80),
            " Δεν ανοίγει: το όνομα έχει χαρακτήρες που δεν δείχνει η οθόνη.     Πατήστε Esc ");
  // The message occupies row 24, where the name of the current system is read, so it has to be
  // dismissed before the check can see that NONAME is still there.
  const auto after = testing_support::RunHeadless(home.path(), open + "<Enter><Esc><Esc><Esc>");
  EXPECT_NE(after.Text(1, 24, 80).find("NONAME"), std::string::npos) << after.Text(1, 24, 80);
  EXPECT_EQ(after.Text(1, 24, 80).find("ALPHA"), std::string::npos);

  const auto alpha = testing_support::RunHeadless(home.path(), open + "<Down><Enter><Esc><Esc>");
  EXPECT_NE(alpha.Text(1, 24, 80).find("ALPHA"), std::string::npos) << alpha.Text(1, 24, 80);
}

// The pages as the screen shows them, with 30 systems S01..S30.
TEST_F(NameListTest, PagingOnTheScreen) {
  MakeSystems(30);
  // The list opens on entry 1, so n downs make entry n + 1 current.
  auto downs = [](int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Down>";
    return keys;
  };
  struct Case {
    const char* name;
    std::string keys;
    int firstShown, current;
  } cases[] = {
      {"Down to row 18", downs(17), 1, 18},
      {"one more Down scrolls by one", downs(18), 2, 19},
      {"PgDn from the first page", "<PgDn>", 13, 30},
      {"PgDn then PgUp", "<PgDn><PgUp>", 1, 1},
      {"Ctrl-PgDn then Up on the first row", "<C-PgDn><Home><Up>", 12, 12},
      {"a letter above the page starts the page there", "<PgDn>s", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old rows could otherwise satisfy the checks of this case if the list failed to draw them.
    ClearScreen();
    Keys(c.keys);
    EXPECT_THROW(systems::NameList(14, 3, ".DF_"), platform::ScriptEnded);
    // Checking all 18 rows catches a stale line after scrolling as well as a second highlight:
    // 0x5E is the name of the current entry, 0x70 that of the others.
    for (int row = 0; row < 18; ++row) {
      const int entry = c.firstShown + row;
      char expected[16];
      std::snprintf(expected, sizeof expected, " %3d S%02d", entry, entry);
      EXPECT_EQ(Text(15, 4 + row, 8), expected) << "row " << row + 1;
      EXPECT_EQ(AttrAt(20, 4 + row), entry == c.current ? 0x5E : 0x70) << "row " << row + 1;
    }
    ui::ResetWindowStack();
  }
}

}  // namespace
}  // namespace systems_test
