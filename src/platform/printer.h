// The three printers LPT1..LPT3 as destinations from the settings: a file (a spool file,
// ready while it can be written), a printer device (/dev/usb/lp*, /dev/lp*: ready from its
// status bits), a CUPS queue (ready while it accepts jobs and is not stopped; what is
// written goes to it as one raw job per printout), or off (never ready). Bytes pass
// unchanged.
#pragma once

#include <cstddef>

namespace platform {

// Printer 1..3; a number outside is taken as printer 1.
bool PrinterReady(int printer);
// Sends the bytes to printer 1..3 (nothing for a number outside, answering 0). Answers 0 or
// the DOS error number of the failure (160, write fault, for a printer that takes nothing).
int PrinterWrite(int printer, const void* data, std::size_t n);
// Ends the printout under way: a CUPS queue receives what was written since the last end
// as one job (cancel: the job is dropped). Files and devices have every byte at once; for
// them it does nothing.
int PrinterEndJob(int printer, bool cancel = false);
// Ends the printouts of every printer (the program's end) and forgets open devices and
// cached states (tests).
void EndPrinterJobs();

namespace detail {
// The readiness rule on a printer's status byte in the PC's printer-service form: not busy
// (bit 7), selected (bit 4) and no I/O error (bit 3 clear).
constexpr bool PrinterStatusReady(int status) {
  return (status & 0x80) != 0 && (status & 0x10) != 0 && (status & 0x08) == 0;
}
// A Linux printer device reports the port's status lines, whose error line (bit 3) is
// active low: in that form a set bit 3 means no error.
constexpr int PrinterStatusFromDevice(int deviceStatus) {
  return (deviceStatus ^ 0x08) & 0xFF;
}
}  // namespace detail

}  // namespace platform
