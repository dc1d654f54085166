// The three printers LPT1..LPT3 as destinations from the settings. Until the printer layer
// is built every printer reports not ready.
#pragma once

#include <cstddef>

namespace platform {

bool PrinterReady(int printer);                                  // printer 1..3
int PrinterWrite(int printer, const void* data, std::size_t n);  // DOS error number

}  // namespace platform
