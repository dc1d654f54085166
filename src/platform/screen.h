// The 80×25 text screen: an in-memory cell array that every drawing operation writes and
// the front end presents. Columns and rows count from 1 as the program sees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory_budget.h"

namespace platform {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';  // code page 737
  std::uint8_t attr = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
};
static_assert(sizeof(Cell) == 2);

struct ScreenState {
  Cell cells[kScreenRows][kScreenCols];
  bool cursorVisible = true;
  int cursorX = 1, cursorY = 1;  // text cursor, 1-based
  bool monochrome = false;       // the monochrome colour table is in use
};

ScreenState& Screen();
inline Cell& CellAt(int x, int y) {
  return Screen().cells[y - 1][x - 1];
}
inline bool OnScreen(int x, int y) {
  return x >= 1 && x <= kScreenCols && y >= 1 && y <= kScreenRows;
}

// Shows the cell array now (the front end sends only what changed).
void PresentScreen();
// For long work: shows the cell array if the last presentation is older than ~1/30 s.
void PresentIfDue();

}  // namespace platform
