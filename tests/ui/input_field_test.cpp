#include "ui/input_field.h"

#include "ui/ui_fixture.h"

namespace shell_test {
namespace {

using namespace ui;

class InputFieldTest : public ShellTest {};

struct FieldCase {
  const char* name;
  int length;
  std::uint8_t firstKey;
  char fieldClass;
  const char* keys;
  const char* result;  // UTF-8
  const char* shown;   // the field's cells afterwards, UTF-8
};

const FieldCase kFieldCases[] = {
    {"first key starts the field in upper case, eight at most", -8, 'a', 'N', "bcdefghij<Enter>",
     "ABCDEFGH", "ABCDEFGH  "},
    {"right-aligned digits", 2, 0, 'L', "7<Enter>", "7", " 7        "},
    {"right-aligned field repaints as it shrinks", 4, 0, 'L', "123<Bksp><Enter>", "12",
     "  12      "},
    {"backspace on an empty field does nothing", -5, 0, 'N', "<Bksp>ab<Bksp>c<Enter>", "AC",
     "AC        "},
    {"Esc after typing answers nothing", -5, 0, 'N', "abc<Esc>", "", "ABC       "},
    {"arrows, function and Alt keys change nothing; Greek stays lower case", -6, 0, 'n',
     "<Up><F1><A-x>α<Del>Ω<Enter>", "αΩ", "αΩ        "},
    {"Enter as first key is only offered to the class", -4, 13, 'N', "x<Enter>", "X", "X         "},
    {"a first key outside the class is dropped", -4, '.', 'N', "y<Enter>", "Y", "Y         "},
    {"digits only in class L", -4, 0, 'L', "a1 b2<Enter>", "12", "12        "},
    {"blank and control bytes are refused", -6, 0, 'N', "a<Space><Tab>b<Enter>", "AB",
     "AB        "},
    {"path characters, in the case typed", -12, 'h', 'P', "c:\\d.X/<Enter>", "hc:\\d.X/",
     "hc:\\d.X/  "},
    {"a name refuses the path characters", -12, 0, 'N', "c:\\d.x/e<Enter>", "CDXE", "CDXE      "},
};

TEST_F(InputFieldTest, ReadFieldCases) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    ClearScreen(' ', 7);
    Keys(c.keys);
    std::string result = ReadField(10, 5, c.length, c.firstKey, c.fieldClass);
    EXPECT_EQ(platform::Cp737ToUtf8(result), c.result);
    EXPECT_EQ(Text(10, 5, 10), c.shown);
    EXPECT_FALSE(platform::Screen().cursorVisible);
  }
}

TEST_F(InputFieldTest, EscAsFirstKeyEndsWithoutReading) {
  Keys("");  // any read would end the script
  EXPECT_EQ(ReadField(1, 1, -8, 27, 'N'), "");
}

TEST_F(InputFieldTest, CursorShownOnlyWhileALeftAlignedFieldIsEdited) {
  CursorOff();
  Keys("ab<Bksp>");
  EXPECT_THROW(ReadField(20, 7, -6, 0, 'N'), platform::ScriptEnded);
  EXPECT_TRUE(platform::Screen().cursorVisible);
  EXPECT_EQ(platform::Screen().cursorX, 21);  // back after the remaining "A"
  EXPECT_EQ(platform::Screen().cursorY, 7);
  CursorOff();
  Keys("1");
  EXPECT_THROW(ReadField(20, 7, 6, 0, 'L'), platform::ScriptEnded);
  EXPECT_FALSE(platform::Screen().cursorVisible);
}

TEST_F(InputFieldTest, FieldClassesByByte) {
  const std::string greek = std::string("αωάΆΈ"_cp);
  for (char c : greek) EXPECT_TRUE(InFieldClass(static_cast<std::uint8_t>(c), 'N'));
  for (int b : {0,  8,  13, 27, 32, 236, 239, 240, 34,  42,  43, 44,
                46, 47, 58, 63, 92, 124, 127, 176, 223, 236, 255})
    EXPECT_FALSE(InFieldClass(static_cast<std::uint8_t>(b), 'N')) << b;
  for (int b : {33, 35, 41, 45, 64, 90, 95, 122, 123, 125, 126, 128, 175, 224, 235})
    EXPECT_TRUE(InFieldClass(static_cast<std::uint8_t>(b), 'N')) << b;
  for (int b : {46, 58, 92, 47}) EXPECT_TRUE(InFieldClass(static_cast<std::uint8_t>(b), 'P'));
  EXPECT_FALSE(InFieldClass('x', 'Q'));
}

TEST_F(InputFieldTest, ScrollMarksForEachPosition) {
  struct Case {
    int top, bottom;
    const char* text;  // cells x-5 .. x-2
    bool arrows;       // a mark is drawn at all
  } cases[] = {
      {1, 18, "═[▼]", true},
      {32, 49, "═[▲]", true},
      {10, 27, "[▲▼]", true},
      {1, 49, "....", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearScreen('.', 7);
    ScrollMarks(1, 49, c.top, c.bottom, Blue, Yellow, White, 40, 20);
    EXPECT_EQ(Text(35, 20, 4), c.text);
    if (!c.arrows) continue;
    EXPECT_EQ(AttrAt(35, 20), 0x1F);  // frame part
    const int arrowX = std::string(c.text).rfind("[▲▼]", 0) == 0 ? 36 : 37;
    EXPECT_EQ(AttrAt(arrowX, 20), 0x1E + 128);
    EXPECT_EQ(AttrAt(38, 20), 0x1F);
  }
}

TEST_F(InputFieldTest, MenuBoxItemsAndHighlight) {
  PatternScreen();
  const platform::ScreenState before = platform::Screen();
  const MenuItem items[] = {{"Ανοιγμα"_cp, 0}, {"Σώσιμο"_cp, 1}};
  ASSERT_EQ(DrawMenuBox(2, 2, 14, 5, items, 2), 1);
  EXPECT_EQ(Text(2, 2, 1), "╒");
  EXPECT_EQ(Text(3, 3, 7), "Ανοιγμα");
  EXPECT_EQ(AttrAt(3, 3), 0x76);  // hot letter brown on light gray
  EXPECT_EQ(AttrAt(4, 3), 0x70);
  EXPECT_EQ(AttrAt(4, 4), 0x76);
  EXPECT_EQ(AttrAt(15, 3), 8);  // shadow
  PaintMenuItem(2, 2, items[1], 1, 12, true);
  EXPECT_EQ(AttrAt(3, 4), 0x1F);
  EXPECT_EQ(AttrAt(4, 4), 0x1F);
  EXPECT_EQ(AttrAt(14, 4), 0x1F);
  PaintMenuItem(2, 2, items[1], 1, 12, false);
  EXPECT_EQ(AttrAt(3, 4), 0x70);
  EXPECT_EQ(AttrAt(4, 4), 0x76);
  PopWindow(0);
  EXPECT_TRUE(SameScreen(before));
  platform::SetMemoryBudget(0);
  EXPECT_EQ(DrawMenuBox(2, 2, 14, 5, items, 2), -1);
  EXPECT_TRUE(SameScreen(before));
}

}  // namespace
}  // namespace shell_test
