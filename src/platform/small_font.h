// The small stroked font of the graphics layer: the Hershey Simplex glyphs (Latin and Greek,
// with the Greek accents added as strokes), one per code page 737 byte, built into a table
// by tools/build_font at build time.
//
// Glyph coordinates are Hershey units: x grows to the right, y downwards, the capitals stand
// from y −12 to the baseline at y 9, a glyph's advance is right − left. The graphics layer
// scales them (see graphics.h); nothing here knows pixels.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

struct SmallFontGlyph {
  std::int8_t left, right;  // edges; the advance is right − left
  std::uint16_t offset;     // first point in the stroke table
  std::uint16_t count;      // points, a pen lift counting as one
};

// The top of the text box: above the capitals (−12) by the room of their accents, so that
// a line drawn along the anchor's row does not cover the letters.
inline constexpr int kSmallFontTop = -16;
inline constexpr int kSmallFontBaseline = 9;  // the baseline
inline constexpr int kSmallFontPenUp = -128;  // a point {−128, −128} lifts the pen

const SmallFontGlyph& SmallGlyph(std::uint8_t byte);
// Point i (0..count−1) of a glyph.
void SmallGlyphPoint(const SmallFontGlyph& glyph, int i, int& x, int& y);
// The sum of the advances of text (code page 737) in Hershey units.
int SmallTextUnits(std::string_view text);
// False when the built table is unusable (no strokes for the digits): the font cannot be
// registered then.
bool SmallFontValid();

}  // namespace platform
