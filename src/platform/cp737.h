// Code page 737: the character set of every text the program shows, stores and prints.
// Texts live in memory as code page 737 bytes; the source writes them as UTF-8 literals
// with the _cp suffix, converted at compile time:  WriteAt(1, 1, attr, "Αρχεία"_cp);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of every code page 737 byte. Control bytes map to the glyphs the
// text screen shows for them (☺ ☻ ♥ … ► ◄ … ▲ ▼).
inline constexpr std::array<char32_t, 256> kCp737ToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, 0x0398,  // 80 Α..Θ
    0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, 0x03A0,  //    Ι..Π
    0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9,  // 90 Ρ..Ω
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8,  //    α..θ
    0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0,  // A0 ι..π
    0x03C1, 0x03C3, 0x03C2, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8,  //    ρ σ ς τ..ψ
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03C9, 0x03AC, 0x03AD, 0x03AE, 0x03CA, 0x03AF, 0x03CC, 0x03CD,  // E0 ω ά έ ή ϊ ί ό ύ
    0x03CB, 0x03CE, 0x0386, 0x0388, 0x0389, 0x038A, 0x038C, 0x038E,  //    ϋ ώ Ά Έ Ή Ί Ό Ύ
    0x038F, 0x00B1, 0x2265, 0x2264, 0x03AA, 0x03AB, 0x00F7, 0x2248,  // F0 Ώ ± ≥ ≤ Ϊ Ϋ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //    ° ∙ · √ ⁿ ² ■ nbsp
};

// The code page 737 byte for a code point, or -1 when the code page has none. Byte 0 and
// the blank both show as a blank; a blank maps back to 32. A few look-alikes of the Greek
// keyboard are folded: the Greek question mark (;) and the ano teleia (·).
constexpr int UnicodeToCp737(char32_t c) {
  if (c < 0x80 && c != 0) return static_cast<int>(c);
  if (c == 0x037E) return ';';
  if (c == 0x0387) return 0xFA;
  for (int b = 1; b < 256; ++b)
    if (b != 0x20 && kCp737ToUnicode[b] == c) return b;
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for malformed input.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  return c;
}

// Run-time conversions (file names, terminal input and output, data files).
std::string Utf8ToCp737(std::string_view utf8, char missing = '?');
std::string Cp737ToUtf8(std::string_view cp737);
void AppendUtf8(std::string& out, char32_t c);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp737Text {
  char bytes[N]{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp737Text<N> ConvertLiteral(const Utf8Literal<N>& lit) {
  Cp737Text<N> out;
  std::string_view s(lit.text, N - 1);
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = DecodeUtf8(s, i);
    int b = UnicodeToCp737(c);
    if (b < 0) throw "character outside code page 737 in a _cp literal";
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = ConvertLiteral(L);
}  // namespace detail

}  // namespace platform

// "Ελληνικά"_cp: the code page 737 bytes of a UTF-8 literal, converted at compile time.
template <platform::detail::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return {platform::detail::kConverted<L>.bytes, platform::detail::kConverted<L>.size};
}

// Byte values of a code page 737 literal at compile time, for key tables: "α"_cp[0].
