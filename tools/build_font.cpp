// build_font: turns the Hershey Simplex glyphs into the small stroked font of the graphics
// layer, a table indexed by code page 737 byte.
//
//   build_font <futural.jhf> <greek.jhf> <out>/small_font_glyphs.inc
//
// The two sources are the Simplex Roman and Simplex Greek sets of Debian's hershey-fonts-data
// in the Hershey "jhf" format: per glyph a five-column number, a three-column count of
// coordinate pairs, then the pairs, each coordinate a character whose code less 'R' is the
// value; the first pair is the left and right edge, " R" lifts the pen. Glyph k of a file is
// the character 32 + k. The Greek set has its letters on the Latin letters of the Hershey
// order (A α, B β, G γ, D δ, …, W ω); it has no final sigma and no accented letters: the
// final sigma is drawn here, and the accents (tonos, dialytika) are strokes added to the
// base letter, on capitals left of the letter as Greek is written.
//
// Every code page 737 byte gets a glyph: ASCII from the Roman set, the Greek letters from the
// Greek set, the rest (box drawing, symbols) an empty glyph as wide as a blank. The output
// is C++ source: the strokes as pairs of signed bytes (-128 -128 lifts the pen) and for every
// byte its left and right edge and its run of strokes. It is written to a temporary file and
// renamed over the old one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp737.h"

namespace {

constexpr int kPenUp = -128;

struct Point {
  int x, y;
};

struct Glyph {
  int left = -8, right = 8;   // a blank's edges
  std::vector<Point> points;  // {kPenUp, kPenUp} lifts the pen
};

bool ParseJhf(const std::string& path, std::vector<Glyph>& glyphs, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string data, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    data += line;
  }
  std::size_t i = 0;
  while (i + 8 <= data.size()) {
    int count = 0;
    try {
      count = std::stoi(data.substr(i + 5, 3));
    } catch (...) {
      error = path + ": bad glyph count at byte " + std::to_string(i + 6);
      return false;
    }
    i += 8;
    if (count < 1 || i + static_cast<std::size_t>(count) * 2 > data.size()) {
      error = path + ": glyph " + std::to_string(glyphs.size()) + " runs past the end";
      return false;
    }
    Glyph g;
    g.left = data[i] - 'R';
    g.right = data[i + 1] - 'R';
    for (int k = 1; k < count; ++k) {
      const char a = data[i + 2 * k], b = data[i + 2 * k + 1];
      if (a == ' ' && b == 'R')
        g.points.push_back({kPenUp, kPenUp});
      else
        g.points.push_back({a - 'R', b - 'R'});
    }
    i += static_cast<std::size_t>(count) * 2;
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() < 95) {
    error = path + ": " + std::to_string(glyphs.size()) + " glyphs, want 95 (space to tilde)";
    return false;
  }
  return true;
}

void AddStroke(Glyph& g, std::initializer_list<Point> stroke) {
  if (!g.points.empty()) g.points.push_back({kPenUp, kPenUp});
  for (Point p : stroke) g.points.push_back(p);
}

// Moves the drawing right by dx and widens the glyph on the left for an accent.
Glyph Shifted(const Glyph& base, int dx) {
  Glyph g = base;
  for (Point& p : g.points)
    if (p.x != kPenUp) p.x += dx;
  g.right += dx;
  return g;
}

int Centre(const Glyph& g) {
  return (g.left + g.right) / 2;
}

// Tonos over a small letter: a short stroke rising to the right above the x-height.
Glyph WithTonos(const Glyph& base) {
  Glyph g = base;
  const int c = Centre(g);
  AddStroke(g, {{c + 2, -12}, {c - 1, -8}});
  return g;
}

// Dialytika: two dots (one-unit strokes) above the letter at height y.
Glyph WithDialytika(const Glyph& base, int y) {
  Glyph g = base;
  const int c = Centre(g);
  AddStroke(g, {{c - 3, y}, {c - 3, y + 1}});
  AddStroke(g, {{c + 3, y}, {c + 3, y + 1}});
  return g;
}

// Tonos of a capital: left of the letter at its top, the letter moved right to make room.
Glyph CapitalWithTonos(const Glyph& base) {
  Glyph g = Shifted(base, 5);
  AddStroke(g, {{g.left + 5, -12}, {g.left + 2, -8}});
  return g;
}

// The final sigma: an open bow like a c whose foot turns down below the baseline.
Glyph FinalSigma() {
  Glyph g;
  g.left = -9;
  g.right = 8;
  AddStroke(g, {{5, -4},
                {3, -5},
                {0, -5},
                {-3, -4},
                {-5, -2},
                {-6, 1},
                {-6, 3},
                {-5, 5},
                {-2, 7},
                {2, 8},
                {4, 9},
                {5, 11},
                {4, 13},
                {2, 14}});
  return g;
}

// The Hershey letter of each Greek letter α..ω in alphabetical order (σ and ς share one).
constexpr char kGreekOrder[] = "ABGDEZHQIKLMNXOPRSTUFCYW";

int GreekIndex(char32_t c, bool& capital) {
  capital = c >= 0x0391 && c <= 0x03A9;
  int k = -1;
  if (capital) {
    k = static_cast<int>(c - 0x0391);
    if (c > 0x03A1) --k;  // no capital at 0x03A2
  } else if (c >= 0x03B1 && c <= 0x03C9) {
    k = static_cast<int>(c - 0x03B1);
    if (c > 0x03C2) --k;  // ς sits before σ
  }
  return k >= 0 && k < 24 ? k : -1;
}

const Glyph* GreekLetter(const std::vector<Glyph>& greek, char32_t c) {
  bool capital = false;
  const int k = GreekIndex(c, capital);
  if (k < 0) return nullptr;
  char latin = kGreekOrder[k];
  if (!capital) latin = static_cast<char>(latin - 'A' + 'a');
  return &greek[static_cast<std::size_t>(latin - 32)];
}

Glyph GlyphFor(std::uint8_t byte, const std::vector<Glyph>& roman,
               const std::vector<Glyph>& greek) {
  const char32_t c = platform::kCp737ToUnicode[byte];
  if (byte >= 0x20 && byte < 0x7F) return roman[byte - 32];
  if (c == 0x00A0) return roman[0];
  if (c == 0x03C2) return FinalSigma();
  if (const Glyph* g = GreekLetter(greek, c)) return *g;
  auto greekOf = [&](char32_t base) { return *GreekLetter(greek, base); };
  switch (c) {
    case 0x03AC:
      return WithTonos(greekOf(0x03B1));  // ά
    case 0x03AD:
      return WithTonos(greekOf(0x03B5));  // έ
    case 0x03AE:
      return WithTonos(greekOf(0x03B7));  // ή
    case 0x03AF:
      return WithTonos(greekOf(0x03B9));  // ί
    case 0x03CC:
      return WithTonos(greekOf(0x03BF));  // ό
    case 0x03CD:
      return WithTonos(greekOf(0x03C5));  // ύ
    case 0x03CE:
      return WithTonos(greekOf(0x03C9));  // ώ
    case 0x03CA:
      return WithDialytika(greekOf(0x03B9), -10);  // ϊ
    case 0x03CB:
      return WithDialytika(greekOf(0x03C5), -10);  // ϋ
    case 0x0386:
      return CapitalWithTonos(greekOf(0x0391));  // Ά
    case 0x0388:
      return CapitalWithTonos(greekOf(0x0395));  // Έ
    case 0x0389:
      return CapitalWithTonos(greekOf(0x0397));  // Ή
    case 0x038A:
      return CapitalWithTonos(greekOf(0x0399));  // Ί
    case 0x038C:
      return CapitalWithTonos(greekOf(0x039F));  // Ό
    case 0x038E:
      return CapitalWithTonos(greekOf(0x03A5));  // Ύ
    case 0x038F:
      return CapitalWithTonos(greekOf(0x03A9));  // Ώ
    case 0x03AA:
      return WithDialytika(greekOf(0x0399), -15);  // Ϊ
    case 0x03AB:
      return WithDialytika(greekOf(0x03A5), -15);  // Ϋ
    default:
      return roman[0];  // no letter: as wide as a blank
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: build_font <futural.jhf> <greek.jhf> <small_font_glyphs.inc>\n";
    return 2;
  }
  std::vector<Glyph> roman, greek;
  std::string error;
  if (!ParseJhf(argv[1], roman, error) || !ParseJhf(argv[2], greek, error)) {
    std::cerr << "build_font: " << error << "\n";
    return 1;
  }
  std::ostringstream strokes, table;
  int offset = 0;
  for (int b = 0; b < 256; ++b) {
    const Glyph g = GlyphFor(static_cast<std::uint8_t>(b), roman, greek);
    table << "    {" << g.left << ", " << g.right << ", " << offset << ", " << g.points.size()
          << "},  // " << b << "\n";
    if (!g.points.empty()) {
      strokes << "   ";
      for (Point p : g.points) strokes << " " << p.x << ", " << p.y << ",";
      strokes << "  // " << b << "\n";
    }
    offset += static_cast<int>(g.points.size());
  }
  std::ostringstream out;
  out << "// Generated by tools/build_font from the Hershey Simplex Roman and Greek sets.\n"
         "// Do not edit.\n"
         "inline constexpr std::int8_t kSmallFontStrokes[] = {\n"
      << strokes.str() << "};\n"
      << "inline constexpr SmallFontGlyph kSmallFontGlyphs[256] = {\n"
      << table.str() << "};\n";
  const std::filesystem::path target = argv[3];
  const std::filesystem::path temp = target.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
      std::cerr << "build_font: cannot write " << temp << "\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::cerr << "build_font: cannot rename " << temp << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}
