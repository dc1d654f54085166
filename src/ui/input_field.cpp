#include "ui/input_field.h"

#include <cstdlib>

#include "platform/cp737.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "ui/colours.h"
#include "ui/text_writer.h"
#include "ui/window_stack.h"

namespace ui {

namespace {
using namespace platform::keys;

bool NameByte(std::uint8_t b) {
  return b == 33 || (b >= 35 && b <= 41) || b == 45 || (b >= 48 && b <= 57) ||
         (b >= 64 && b <= 90) || (b >= 95 && b <= 122) || b == 123 || b == 125 || b == 126 ||
         (b >= 128 && b <= 175) || (b >= 224 && b <= 235);
}

char UpperAscii(std::uint8_t b) {
  return static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
}

// Cursor to the field's start and the buffer written to the field's width: a positive
// length shows the text right-aligned and repaints the whole field.
void Rewrite(int x, int y, int length, const std::string& buffer) {
  GotoXY(x, y);
  if (length > 0 && static_cast<int>(buffer.size()) < length)
    Write(std::string(static_cast<std::size_t>(length) - buffer.size(), ' '));
  Write(buffer);
}
}  // namespace

bool InFieldClass(std::uint8_t key, char fieldClass) {
  switch (fieldClass) {
    case 'L':
    case 'l':
      return key >= '0' && key <= '9';
    case 'N':
    case 'n':
      return NameByte(key);
    case 'P':
    case 'p':
      // The path field also takes "/", the directory separator of the host.
      return NameByte(key) || key == '.' || key == ':' || key == '\\' || key == '/';
    default:
      return false;
  }
}

std::string ReadField(int x, int y, int length, std::uint8_t firstKey, char fieldClass) {
  const int maxLength = std::min(std::abs(length), 255);
  GotoXY(x, y);
  if (length < 0) CursorOn();
  std::string buffer;
  std::uint8_t key = firstKey;
  // A path keeps the case it is typed in: the host's file names tell cases apart.
  const bool keepCase = fieldClass == 'P' || fieldClass == 'p';
  auto stored = [keepCase](std::uint8_t b) {
    return keepCase ? static_cast<char>(b) : UpperAscii(b);
  };
  if (InFieldClass(firstKey, fieldClass) && maxLength > 0) {
    buffer += stored(firstKey);
    Rewrite(x, y, length, buffer);
  }
  while (key != kEsc) {
    key = platform::ReadKey();
    if (key == 0) {  // an extended key is read whole and changes nothing
      platform::ReadKey();
      continue;
    }
    const int count = static_cast<int>(buffer.size());
    if (InFieldClass(key, fieldClass) && count < maxLength) {
      buffer += stored(key);
      Rewrite(x, y, length, buffer);
    } else if (key == kBackspace && count > 0) {
      buffer.pop_back();
      Rewrite(x, y, length, buffer);
      if (length < 0) {
        Write(" ");
        GotoXY(x + count - 1, y);
      }
    } else if (key == kEnter) {
      if (length < 0) CursorOff();
      return buffer;
    }
  }
  if (length < 0) CursorOff();
  return {};
}

void ScrollMarks(std::int32_t first, std::int32_t last, std::int32_t top, std::int32_t bottom,
                 std::uint8_t background, std::uint8_t arrowColour, std::uint8_t frameColour, int x,
                 int y) {
  const bool up = top > first;
  const bool down = bottom < last;
  // The colour table maps its own values onto themselves, so slots and mapped values
  // give the same attribute.
  const std::uint8_t frame = MakeAttr(ColorTable[background & 15], ColorTable[frameColour & 15]);
  const auto arrow = static_cast<std::uint8_t>(
      MakeAttr(ColorTable[background & 15], ColorTable[arrowColour & 15]) + kBlink);
  if (up && down) {
    WriteAt(x - 5, y, frame, "[  ]");
    WriteAt(x - 4, y, arrow, "▲▼"_cp);
  } else if (down) {
    WriteAt(x - 5, y, frame, "═[ ]"_cp);
    WriteAt(x - 3, y, arrow, "▼"_cp);
  } else if (up) {
    WriteAt(x - 5, y, frame, "═[ ]"_cp);
    WriteAt(x - 3, y, arrow, "▲"_cp);
  }
}

int DrawMenuBox(int x, int y, int x2, int y2, const MenuItem* items, int count) {
  if (PushWindow(x, y, x2 + 2, y2 + 1) < 0) return -1;
  DrawShadow(x, y, x2, y2);
  SetTextAttr(Attr(LightGray, White));
  DrawFrame(x, y, x2, y2, 3);
  for (int i = 0; i < count; ++i) {
    WriteAt(x + 1, y + 1 + i, Attr(LightGray, Black), items[i].text);
    if (items[i].hotOffset >= 0 && items[i].hotOffset < static_cast<int>(items[i].text.size()))
      PaintRow(x + 1 + items[i].hotOffset, y + 1 + i, x + 1 + items[i].hotOffset,
               Attr(LightGray, Brown));
  }
  return 1;
}

void PaintMenuItem(int x, int y, const MenuItem& item, int index, int width, bool highlighted) {
  const int row = y + 1 + index;
  const int hot = x + 1 + item.hotOffset;
  if (highlighted) {
    PaintRow(x + 1, row, x + width, Attr(Blue, White));
  } else {
    PaintRow(x + 1, row, x + width, Attr(LightGray, Black));
    if (item.hotOffset >= 0 && item.hotOffset < static_cast<int>(item.text.size()))
      PaintRow(hot, row, hot, Attr(LightGray, Brown));
  }
}

int MenuHotItem(const std::uint8_t (*hotKeys)[4], int count, std::uint8_t key) {
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 4; ++k)
      if (hotKeys[i][k] == key) return i + 1;
  return 0;
}

void MenuCursor::Show(int item) {
  item_ = item >= 1 && item <= count_ ? item : 1;
  Paint(item_, true);
}

void MenuCursor::Select(int item) {
  if (item == item_) return;
  Paint(item_, false);
  item_ = item;
  Paint(item_, true);
}

int MenuCursor::Target(std::uint8_t scan) const {
  switch (scan) {
    case kDown:
      return item_ == count_ ? 1 : item_ + 1;
    case kUp:
      return item_ == 1 ? count_ : item_ - 1;
    case kHome:
      return 1;
    case kEnd:
      return count_;
    default:
      return 0;
  }
}

}  // namespace ui
