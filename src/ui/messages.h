// The dialog line (row 24): ShowMessage with the message catalogue, IoErrorDialog and
// GraphErrorDialog (showing platform::LastError).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/last_error.h"

namespace ui {

std::uint8_t ShowMessage(std::uint16_t code);  // 1 when a question was answered with Enter
std::uint8_t IoErrorDialog();                  // 0 retry, 1 give up
std::uint8_t GraphErrorDialog();               // always 1
// The text of a catalogue message (code page 737) as ShowMessage writes it, for the
// commands that report without a screen; empty for the messages composed when shown
// (30, 31, 34, 200, 201, 1001, 2000, 2001) and for codes outside the catalogue.
std::string_view MessageText(std::uint16_t code);

}  // namespace ui
