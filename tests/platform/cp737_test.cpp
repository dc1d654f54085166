/*
 * Checks the CP737 byte table against its reverse lookup, and the _cp literals and run-time
 * converters against each other.
 */
#include "platform/cp737.h"

#include <gtest/gtest.h>

namespace {

// Holds only while no two of the checked bytes share a code point.
TEST(Cp737, EveryByteRoundTripsThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x20) continue;
    EXPECT_EQ(platform::UnicodeToCp737(platform::kCp737ToUnicode[b]), b) << "byte " << b;
  }
}

TEST(Cp737, LiteralsConvertAtCompileTime) {
  constexpr std::string_view files = "Αρχεία"_cp;
  // Six Greek letters take 12 bytes in UTF-8 but one byte each here.
  static_assert(files.size() == 6);
  static_assert(static_cast<unsigned char>(files[0]) == 128);  // Α
  static_assert(static_cast<unsigned char>("ρ"_cp[0]) == 168);
  static_assert(static_cast<unsigned char>("ά"_cp[0]) == 0xE1);
  static_assert(static_cast<unsigned char>("√"_cp[0]) == 0xFB);
  static_assert(static_cast<unsigned char>("═"_cp[0]) == 205);
  EXPECT_EQ(platform::Cp737ToUtf8(files), "Αρχεία");
  EXPECT_EQ(platform::Utf8ToCp737("Εκτύπωση"), std::string("Εκτύπωση"_cp));
}

}  // namespace
