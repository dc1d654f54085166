#include "platform/small_font.h"

namespace platform {

namespace {
#include "small_font_glyphs.inc"
}  // namespace

const SmallFontGlyph& SmallGlyph(std::uint8_t byte) {
  return kSmallFontGlyphs[byte];
}

void SmallGlyphPoint(const SmallFontGlyph& glyph, int i, int& x, int& y) {
  const std::size_t at = (static_cast<std::size_t>(glyph.offset) + static_cast<std::size_t>(i)) * 2;
  x = kSmallFontStrokes[at];
  y = kSmallFontStrokes[at + 1];
}

int SmallTextUnits(std::string_view text) {
  int units = 0;
  for (char c : text) {
    const SmallFontGlyph& g = SmallGlyph(static_cast<std::uint8_t>(c));
    units += g.right - g.left;
  }
  return units;
}

bool SmallFontValid() {
  constexpr std::size_t kPoints = sizeof kSmallFontStrokes / 2;
  for (int b = 0; b < 256; ++b) {
    const SmallFontGlyph& g = kSmallFontGlyphs[b];
    if (g.right < g.left || static_cast<std::size_t>(g.offset) + g.count > kPoints) return false;
  }
  for (char d = '0'; d <= '9'; ++d)
    if (SmallGlyph(static_cast<std::uint8_t>(d)).count == 0) return false;
  return true;
}

}  // namespace platform
