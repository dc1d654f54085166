/*
 * Checks windows, frames, text output, colours, keys, tones and disk-space classes by calling the
 * real routines and then reading the in-memory screen, clock or counters back. Tests start from
 * the fixture's blank screen in attribute 7, so a cell still reading 7 was left alone; tests of
 * restored or cleared areas lay a pattern first. Coordinates count from 1, column before row, and
 * rectangles include both corners. Windows come off in the reverse of the order they were pushed,
 * each pop putting back what lay beneath.
 */
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/speaker.h"
#include "ui/ui_fixture.h"

namespace shell_test {
namespace {

using namespace ui;

class WindowStackTest : public ShellTest {};

TEST_F(WindowStackTest, PushDrawPushDrawPopPopRestoresEveryCell) {
  PatternScreen();
  const platform::ScreenState before = platform::Screen();
  // The saved area is two columns and one row larger than the frame below, because the shadow
  // reaches column 40 and row 12.
  ASSERT_EQ(PushWindow(5, 3, 40, 12), 1);
  SetTextAttr(Attr(LightGray, White));
  DrawFrame(5, 3, 38, 11, 3);
  DrawShadow(5, 3, 38, 11);
  // Overlaps the first window, so the first pop must bring back part of its frame and shadow
  // before the second brings back the pattern.
  ASSERT_EQ(PushWindow(20, 8, 70, 20), 1);
  WriteAt(21, 9, 0x1F, "overlapping");
  FillRect(20, 8, 70, 20, 'x');
  EXPECT_EQ(WindowDepth(), 2);
  PopWindow(0);
  PopWindow(0);
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_TRUE(SameScreen(before));
  PopWindow(0);  // empty stack: nothing happens
  EXPECT_TRUE(SameScreen(before));
}

// A cell takes two bytes, character and attribute: 80 x 25 x 2 = 4000, and the 10 x 1 window holds
// 20.
TEST_F(WindowStackTest, WholeScreenNeedsFourThousandBytes) {
  ASSERT_EQ(PushWindow(1, 1, 10, 1), 1);
  const TextWindow* top = TopWindow();
  // The budget includes what open windows already hold, so this leaves 3999 bytes, one too few.
  // The refused push must leave the stack as it was.
  platform::SetMemoryBudget(20 + 3999);  // 20 held by the small window
  EXPECT_EQ(PushWindow(1, 1, 80, 25), -1);
  EXPECT_EQ(WindowDepth(), 1);
  EXPECT_EQ(TopWindow(), top);
  platform::SetMemoryBudget(20 + 4000);
  EXPECT_EQ(PushWindow(1, 1, 80, 25), 1);
  EXPECT_EQ(WindowDepth(), 2);
  PopWindow(0);
  PopWindow(0);
  EXPECT_EQ(platform::LargestFreeBlock(), 4020u);  // every byte given back
}

// Rows 5 to 14 are ten rows, so a delay of 25 gives exactly 250 ms.
TEST_F(WindowStackTest, PopWithDelayWaitsBeforeEveryRow) {
  ASSERT_EQ(PushWindow(1, 5, 80, 14), 1);
  const auto start = platform::MonotonicMs();
  PopWindow(25);
  EXPECT_EQ(platform::MonotonicMs() - start, 10u * 25u);
}

TEST_F(WindowStackTest, FrameStyleThreeAndShadow) {
  SetTextAttr(0x70);
  DrawFrame(10, 5, 20, 9, 3);
  EXPECT_EQ(Text(10, 5, 11), "╒═════════╕");
  EXPECT_EQ(Text(10, 7, 11), "│         │");
  EXPECT_EQ(Text(10, 9, 11), "╘═════════╛");
  EXPECT_EQ(AttrAt(10, 5), 0x70);
  EXPECT_EQ(AttrAt(15, 7), 0x70);
  DrawShadow(10, 5, 20, 9);
  EXPECT_EQ(AttrAt(21, 6), 8);
  // The corner where the right-hand and bottom strips of the shadow meet.
  EXPECT_EQ(AttrAt(22, 10), 8);
  EXPECT_EQ(AttrAt(12, 10), 8);
  EXPECT_EQ(AttrAt(11, 10), 7);  // the shadow starts two columns in
  EXPECT_EQ(AttrAt(21, 5), 7);   // and one row down
  EXPECT_EQ(AttrAt(23, 6), 7);
}

TEST_F(WindowStackTest, FrameWithOneColumnIsOnlyCleared) {
  PatternScreen();
  SetTextAttr(0x4E);
  DrawFrame(30, 4, 30, 12, 3);
  for (int y = 4; y <= 12; ++y) {
    EXPECT_EQ(Text(30, y, 1), " ") << y;
    EXPECT_EQ(AttrAt(30, y), 0x4E);
  }
  // Pattern characters start at code 33, so a blank here would mean the clearing had spilled into
  // the next column.
  EXPECT_NE(Text(31, 4, 1), " ");
}

TEST_F(WindowStackTest, WritesRunOnInScreenOrderAndStopAtItsEnd) {
  WriteAt(79, 3, 0x1E, "abc");
  EXPECT_EQ(Text(79, 3, 2), "ab");
  EXPECT_EQ(Text(1, 4, 1), "c");
  EXPECT_EQ(AttrAt(1, 4), 0x1E);
  WriteAt(79, 25, 0x1E, "xyz");  // nothing past the last cell
  EXPECT_EQ(Text(79, 25, 2), "xy");
  // Replaces only the character; the 0x1E written earlier must survive.
  WriteCharsAt(1, 4, "Q");
  EXPECT_EQ(AttrAt(1, 4), 0x1E);
  EXPECT_EQ(ReadCharAt(1, 4), 'Q');
  PaintRow(5, 6, 4, 0x11);  // x1 > x2: nothing
  EXPECT_EQ(AttrAt(5, 6), 7);
  PaintRow(5, 6, 7, 0x11);
  EXPECT_EQ(AttrAt(7, 6), 0x11);
  EXPECT_EQ(AttrAt(8, 6), 7);
}

// Attr takes the background first and looks both colours up in the table. In mono, slot 1 becomes
// 0 and slot 15 stays 15, so white on blue turns from 0x1F into 0x0F. The combined colours follow
// each refill.
TEST_F(WindowStackTest, ColourTableForBothScreens) {
  FillColorTable(false);
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(ColorTable[slot], slot);
  EXPECT_EQ(WhiteOnBlue, 0x1F);
  FillColorTable(true);
  const std::uint8_t mono[16] = {0, 0, 7, 7, 0, 0, 15, 7, 8, 15, 15, 15, 15, 15, 15, 15};
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(ColorTable[slot], mono[slot]) << slot;
  EXPECT_EQ(Attr(Blue, Blue), 0x00);
  EXPECT_EQ(Attr(Blue, White), 0x0F);
  EXPECT_EQ(WhiteOnBlue, 0x0F);
  EXPECT_EQ(YellowOnBlue, 0x0F);
  EXPECT_EQ(LightGreenOnBlue, 0x0F);
}

TEST_F(WindowStackTest, ShiftStateComesWithTheKey) {
  Keys("<RS-a><LS-b>c");
  const std::pair<char, int> expected[] = {{'a', 1}, {'b', 2}, {'c', 0}};
  // ShiftHeld describes the key last read, so it must be asked after ReadKey and before the next
  // one.
  for (auto [key, shift] : expected) {
    EXPECT_EQ(platform::ReadKey(), key);
    EXPECT_EQ(ShiftHeld(), shift) << key;
  }
}

TEST_F(WindowStackTest, ToneWaitsItsDurationAndRingsOnce) {
  const auto bells = platform::BellCount();
  const auto start = platform::MonotonicMs();
  Tone(750, 350);
  EXPECT_EQ(platform::MonotonicMs() - start, 350u);
  EXPECT_LE(platform::BellCount() - bells, 1u);
}

TEST_F(WindowStackTest, DiskSpaceClasses) {
  const std::pair<std::int64_t, int> cases[] = {{-1, 255},
                                                {0, 255},
                                                {39999, 255},
                                                {40000, 0},
                                                {189999, 0},
                                                {190000, 1},
                                                {std::int64_t{1} << 40, 1}};
  // Classes change at exactly 40000 and 190000; the last case needs more than 32 bits.
  for (auto [free, expected] : cases) {
    platform::OverrideFreeDiskSpace(free);
    EXPECT_EQ(DiskSpaceClass(), expected) << free;
  }
  platform::ClearFreeDiskSpaceOverride();
  EXPECT_EQ(DiskSpaceClass(), 1);  // the current directory's disk has room
}

TEST_F(WindowStackTest, PointerMarkOnAndOff) {
  PointerMark(4, 7, true);
  EXPECT_EQ(Text(4, 7, 1), "►");
  // Adding 128 sets the top attribute bit, which blinks in text mode.
  EXPECT_EQ(AttrAt(4, 7), 0x1C + 128);
  PointerMark(4, 7, false);
  EXPECT_EQ(Text(4, 7, 1), " ");
  EXPECT_EQ(AttrAt(4, 7), 0x11);
}

TEST_F(WindowStackTest, FirstNonZeroStopsAtTheBound) {
  // A 3-wide table, walked down its second column.
  const std::uint8_t table[] = {9, 0, 9, 9, 0, 9, 9, 5, 9, 9, 7, 9};
  int i = 0;
  // Arguments are the column's start, the index, the bound and the stride. Steps 0, 1 and 2 read
  // 0, 0 and 5, and the index stays on the hit.
  EXPECT_EQ(FirstNonZero(table + 1, i, 4, 3), 5);
  EXPECT_EQ(i, 2);
  i = 0;
  EXPECT_EQ(FirstNonZero(table + 1, i, 2, 3), 0);  // both zero: none found
  // The index is 2 here as well as after the hit above, so only the returned 0 tells that nothing
  // was found.
  EXPECT_EQ(i, 2);
  i = 5;
  EXPECT_EQ(FirstNonZero(table, i, 5, 1), 0);  // already at the limit: nothing read
}

TEST_F(WindowStackTest, OpenBoxSavesFrameAndShadowArea) {
  PatternScreen();
  const platform::ScreenState before = platform::Screen();
  ASSERT_EQ(OpenBox(10, 5, 30, 12, 0x7F), 1);
  EXPECT_EQ(Text(10, 5, 1), "╒");
  // The box ends at column 30, row 12; its shadow corner lies two columns and one row further.
  EXPECT_EQ(AttrAt(32, 13), 8);
  PopWindow(0);
  EXPECT_TRUE(SameScreen(before));
  platform::SetMemoryBudget(0);
  // With no memory to save the area, the box must fail before it draws anything.
  EXPECT_EQ(OpenBox(10, 5, 30, 12, 0x7F), -1);
  EXPECT_TRUE(SameScreen(before));
}

TEST_F(WindowStackTest, TextWriterWrapsInItsWindowAndScrollsOnlyWhenNeeded) {
  ClearScreen('.', 7);
  SetTextAttr(0x17);
  // Five columns by two rows: ten characters fit, and the eleventh causes the scroll.
  SetWindow(10, 3, 14, 4);
  Write("abcdefg");
  EXPECT_EQ(Text(10, 3, 5), "abcde");
  EXPECT_EQ(Text(10, 4, 2), "fg");
  Write("hij");  // fills the window's last cell: no scroll yet
  EXPECT_EQ(Text(10, 3, 5), "abcde");
  Write("k");  // now the window scrolls
  EXPECT_EQ(Text(10, 3, 5), "fghij");
  EXPECT_EQ(Text(10, 4, 5), "k    ");
  EXPECT_EQ(Text(9, 3, 1), ".");
  ResetWindow();
  GotoXY(76, 25);
  Write("12345");  // the last cell of the screen does not scroll it
  EXPECT_EQ(Text(76, 25, 5), "12345");
  EXPECT_EQ(Text(10, 3, 5), "fghij");
  // With the window reset, this counts from the screen's corner, and ClrEol clears from column 3
  // through 80.
  GotoXY(3, 2);
  ClrEol();
  EXPECT_EQ(Text(2, 2, 2), ". ");
  EXPECT_EQ(Text(80, 2, 1), " ");
}

}  // namespace
}  // namespace shell_test
