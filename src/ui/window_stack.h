// The window stack and the screen primitives every menu, box and dialog draws with.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

struct TextWindow;  // one saved rectangle (corners, cells, link to the one below)

int PushWindow(int x1, int y1, int x2, int y2);  // 1 saved, -1 not enough memory
void PopWindow(int delayMs);                     // restores the top window; no-op when empty
int WindowDepth();                               // number of saved windows
const TextWindow* TopWindow();                   // the topmost window, nullptr when empty
void ResetWindowStack();                         // frees every window without drawing

void DrawFrame(int x1, int y1, int x2, int y2, int style);
void DrawShadow(int x1, int y1, int x2, int y2);
void WriteAt(int x, int y, std::uint8_t attr, std::string_view cp737);
void WriteCharsAt(int x, int y, std::string_view cp737);
void PaintRow(int x1, int y, int x2, std::uint8_t attr);
std::uint8_t ReadCharAt(int x, int y);
void FillRect(int x1, int y1, int x2, int y2, char ch);
void WriteAtBios(std::string_view cp737, int x, int y, std::uint8_t attr);
void CursorOff();
void CursorOn();
bool KeyWaiting();
int ShiftHeld();  // 1 right, 2 left, 0 none
void Tone(int hertz, int durationMs);
void PointerMark(int x, int y, bool on);
// Walks a byte table from start while the byte is 0 and i < n, by stride; returns the byte
// where it stopped (0 when none), i is left at the stop.
std::uint8_t FirstNonZero(const std::uint8_t* start, int& i, int n, int stride);

// The usual box: pushes (x1, y1, x2 + 2, y2 + 1), draws the shadow and a style 3 frame in
// the given attribute. Answers PushWindow's result; nothing is drawn on -1.
int OpenBox(int x1, int y1, int x2, int y2, std::uint8_t frameAttr);

}  // namespace ui
