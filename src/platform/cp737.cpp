#include "platform/cp737.h"

namespace platform {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8ToCp737(std::string_view utf8, char missing) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    int b = UnicodeToCp737(DecodeUtf8(utf8, i));
    out += b < 0 ? missing : static_cast<char>(b);
  }
  return out;
}

std::string Cp737ToUtf8(std::string_view cp737) {
  std::string out;
  out.reserve(cp737.size() * 2);
  for (unsigned char b : cp737) {
    // In texts (as opposed to screen cells) the ASCII control bytes stay themselves.
    if (b < 0x20 || b == 0x7F)
      out += static_cast<char>(b);
    else
      AppendUtf8(out, kCp737ToUnicode[b]);
  }
  return out;
}

}  // namespace platform
