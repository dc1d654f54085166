// The dialog line (row 24): ShowMessage with the message catalogue, IoErrorDialog and
// GraphErrorDialog, and LastError with the retry idiom of every file operation.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

extern std::int32_t LastError;

// Messages of this program beyond the catalogue it was designed with.
inline constexpr std::uint16_t kNameNotShown = 251;  // a file name the code page cannot show

std::uint8_t ShowMessage(std::uint16_t code);  // 1 when a question was answered with Enter
std::uint8_t IoErrorDialog();                  // 0 retry, 1 give up
std::uint8_t GraphErrorDialog();               // always 1
// The text of a catalogue message (code page 737) as ShowMessage writes it, for the
// commands that report without a screen; empty for the messages composed when shown
// (30, 31, 34, 200, 201, 1001, 2000, 2001) and for codes outside the catalogue.
std::string_view MessageText(std::uint16_t code);

// The retry idiom: runs op() until it answers 0, one of the codes the caller handles itself
// (handled, 0 for none), or the user gives up. Leaves LastError set; answers it.
template <typename Op>
std::int32_t Retry(Op op, int handled = 0, int handled2 = 0) {
  for (;;) {
    LastError = op();
    if (LastError == 0 || (handled != 0 && LastError == handled) ||
        (handled2 != 0 && LastError == handled2))
      return LastError;
    if (IoErrorDialog() != 0) return LastError;
  }
}

}  // namespace shell
