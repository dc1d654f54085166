#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace platform {

namespace {

constexpr int kWriteFault = 160;
// A device that takes no byte for this long has failed the write.
constexpr int kDeviceWriteTimeoutMs = 5000;
// A CUPS queue's state is asked again after this long, not at every pass of a polling loop.
constexpr std::uint64_t kQueueStateMs = 1000;

struct PrinterState {
  // The destination the state below belongs to; a change of the settings starts afresh.
  PrinterDestination::Kind kind = PrinterDestination::Kind::Off;
  std::string target;
  int deviceFd = -1;
  std::string job;  // CUPS: the bytes of the printout under way
  bool queueKnown = false, queueReady = false;
  std::uint64_t queueAskedMs = 0;
};
PrinterState printers[3];

int Index(int printer) {
  return printer >= 1 && printer <= 3 ? printer - 1 : 0;
}

void CloseDevice(PrinterState& p) {
  if (p.deviceFd >= 0) ::close(p.deviceFd);
  p.deviceFd = -1;
}

std::string ShellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Relative files are kept beside the settings, in the home directory.
std::string FilePath(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target;
  return CurrentSettings().baseDir + target;
}

// The state of the printer's destination as the settings now give it.
PrinterState& State(int index) {
  const PrinterDestination& d = CurrentSettings().printers[index];
  PrinterState& p = printers[index];
  if (p.kind != d.kind || p.target != d.target) {
    CloseDevice(p);
    p = PrinterState{};
    p.kind = d.kind;
    p.target = d.target;
  }
  return p;
}

bool FileReady(const std::string& target) {
  const std::string path = FilePath(target);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool OpenDevice(PrinterState& p) {
  if (p.deviceFd >= 0) return true;
  p.deviceFd = ::open(p.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return p.deviceFd >= 0;
}

bool DeviceReady(PrinterState& p) {
  if (!OpenDevice(p)) return false;
  int status = 0;
  if (::ioctl(p.deviceFd, LPGETSTATUS, &status) == 0)
    return detail::PrinterStatusReady(detail::PrinterStatusFromDevice(status));
  if (errno == ENOTTY || errno == EINVAL) return true;  // no status lines: ready while open
  CloseDevice(p);                                       // gone (unplugged): opened again next time
  return false;
}

// "lpstat -p Q -a Q" in the C locale: ready when the queue is enabled and accepting jobs.
bool AskQueue(const std::string& queue) {
  const std::string q = ShellQuoted(queue);
  const std::string command = "LC_ALL=C lpstat -p " + q + " -a " + q + " 2>/dev/null";
  std::FILE* f = ::popen(command.c_str(), "r");
  if (f == nullptr) return false;
  bool enabled = false, accepting = false;
  char line[1024];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const std::string l = line;
    if (l.rfind("printer " + queue + " ", 0) == 0)
      enabled = l.find("disabled") == std::string::npos;
    else if (l.rfind(queue + " accepting requests", 0) == 0)
      accepting = true;
  }
  const int rc = ::pclose(f);
  return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0 && enabled && accepting;
}

bool QueueReady(PrinterState& p) {
  const std::uint64_t now = MonotonicMs();
  if (!p.queueKnown || now - p.queueAskedMs >= kQueueStateMs) {
    p.queueReady = AskQueue(p.target);
    p.queueKnown = true;
    p.queueAskedMs = now;
  }
  return p.queueReady;
}

int WriteFile(const std::string& target, const char* data, std::size_t n) {
  const std::string path = FilePath(target);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return DosError(errno);
  int result = 0;
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      result = w < 0 ? DosError(errno) : kWriteFault;
      break;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  if (::close(fd) != 0 && result == 0) result = DosError(errno);
  return result;
}

int WriteDevice(PrinterState& p, const char* data, std::size_t n) {
  if (!OpenDevice(p)) return kWriteFault;
  while (n > 0) {
    const ssize_t w = ::write(p.deviceFd, data, n);
    if (w > 0) {
      data += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd pf{p.deviceFd, POLLOUT, 0};
      if (::poll(&pf, 1, kDeviceWriteTimeoutMs) > 0) continue;
    }
    CloseDevice(p);
    return kWriteFault;
  }
  return 0;
}

int SubmitJob(PrinterState& p) {
  if (p.job.empty()) return 0;
  const std::string command = "LC_ALL=C lp -s -o raw -d " + ShellQuoted(p.target) + " 2>/dev/null";
  std::string job;
  job.swap(p.job);
  std::FILE* f = ::popen(command.c_str(), "w");
  if (f == nullptr) return kWriteFault;
  const bool written = std::fwrite(job.data(), 1, job.size(), f) == job.size();
  const int rc = ::pclose(f);
  return written && rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0 ? 0 : kWriteFault;
}

}  // namespace

bool PrinterReady(int printer) {
  PrinterState& p = State(Index(printer));
  switch (p.kind) {
    case PrinterDestination::Kind::File:
      return FileReady(p.target);
    case PrinterDestination::Kind::Device:
      return DeviceReady(p);
    case PrinterDestination::Kind::Cups:
      return QueueReady(p);
    case PrinterDestination::Kind::Off:
    default:
      return false;
  }
}

int PrinterWrite(int printer, const void* data, std::size_t n) {
  if (printer < 1 || printer > 3) return 0;
  PrinterState& p = State(printer - 1);
  const char* bytes = static_cast<const char*>(data);
  switch (p.kind) {
    case PrinterDestination::Kind::File:
      return WriteFile(p.target, bytes, n);
    case PrinterDestination::Kind::Device:
      return WriteDevice(p, bytes, n);
    case PrinterDestination::Kind::Cups: {
      // Every printout starts by initialising the printer (Esc @): the printout before it
      // is complete and goes to the queue, also when nobody ended it.
      int result = 0;
      if (n >= 2 && bytes[0] == 27 && bytes[1] == '@') result = SubmitJob(p);
      p.job.append(bytes, n);
      return result;
    }
    case PrinterDestination::Kind::Off:
    default:
      return kWriteFault;
  }
}

int PrinterEndJob(int printer, bool cancel) {
  if (printer < 1 || printer > 3) return 0;
  PrinterState& p = State(printer - 1);
  if (cancel) p.job.clear();
  return p.kind == PrinterDestination::Kind::Cups ? SubmitJob(p) : 0;
}

void EndPrinterJobs() {
  for (int i = 0; i < 3; ++i) {
    PrinterState& p = printers[i];
    if (p.kind == PrinterDestination::Kind::Cups) SubmitJob(p);
    CloseDevice(p);
    p = PrinterState{};
  }
}

}  // namespace platform
