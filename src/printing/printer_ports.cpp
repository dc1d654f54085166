#include "printing/printer_ports.h"

#include <string>

#include "platform/printer.h"

namespace printing {

namespace {

// What is collected before it is written.
constexpr std::size_t kBlockBytes = 64 * 1024;

struct Port {
  std::string pending;
  bool failed = false;  // a send of the printout under way failed
  Paper paper = Paper::A4;
};
Port ports[3];

bool Flush(int p) {
  Port& port = ports[p - 1];
  if (port.failed) return false;
  if (port.pending.empty()) return true;
  const int result = platform::PrinterWrite(p, port.pending.data(), port.pending.size());
  port.pending.clear();
  if (result != 0) port.failed = true;
  return result == 0;
}

}  // namespace

bool PrinterSend(int p, std::string_view bytes) {
  if (p < 1 || p > 3) return true;
  Port& port = ports[p - 1];
  if (port.failed) return false;
  port.pending.append(bytes);
  return port.pending.size() < kBlockBytes || Flush(p);
}

bool PrinterSendLine(int p, std::string_view text) {
  return PrinterSend(p, text) && PrinterSend(p, "\n");
}

bool PrinterReset(int p) {
  return PrinterSend(p, "\x1b@");
}
bool PrinterLineFeed(int p) {
  return PrinterSend(p, "\n");
}
bool PrinterFormFeed(int p) {
  return PrinterSend(p, "\f");
}
bool PrinterQuality(int p, std::uint8_t n) {
  const char bytes[3] = {27, 'x', static_cast<char>(n)};
  return PrinterSend(p, std::string_view(bytes, 3));
}

bool PrinterReady(int p) {
  return platform::PrinterReady(p >= 1 && p <= 3 ? p : 1);
}

int NextReadyPrinter(int start) {
  int i = start;
  for (int tries = 3; tries > 0; --tries) {
    i = i < 3 ? i + 1 : 1;
    if (PrinterReady(i)) return i;
  }
  return 0;
}

void SetPrintoutPaper(int p, Paper paper) {
  if (p >= 1 && p <= 3) ports[p - 1].paper = paper;
}

bool EndPrintout(int p) {
  if (p < 1 || p > 3) return true;
  Port& port = ports[p - 1];
  bool ok = Flush(p);
  ok = platform::PrinterEndJob(p, !ok) == 0 && ok;
  port = Port{};
  return ok;
}

void EndAllPrintouts() {
  for (int p = 1; p <= 3; ++p) EndPrintout(p);
}

}  // namespace printing
