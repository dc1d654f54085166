#include "platform/printer.h"

namespace platform {

namespace {
constexpr int kDeviceWriteFault = 160;
}

bool PrinterReady(int) {
  return false;
}

int PrinterWrite(int, const void*, std::size_t) {
  return kDeviceWriteFault;
}

}  // namespace platform
