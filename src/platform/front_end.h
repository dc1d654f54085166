// The seam between the platform services and the front end that stands in for the PC's
// keyboard, screen and speaker: the terminal or a key script. Only platform code sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual std::uint8_t ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  virtual void WaitForKey() = 0;
  virtual int ShiftHeld() = 0;
  virtual void PollPause() = 0;
  virtual void FlushKeys() = 0;
  // Shows the cell array; when force is false only if the last showing is older than ~1/30 s.
  virtual void Present(bool force) = 0;
  virtual void Bell() = 0;
  // The virtual clock moved by a delay (the key script may be used up by it).
  virtual void AfterDelay() {}
  // A line (UTF-8, without line break) for the user's terminal once it is given back.
  virtual void PrintLine(std::string_view utf8Line) = 0;
  // Gives the terminal back (idempotent); queued lines are printed after it.
  virtual void Shutdown() {}
};

FrontEnd& CurrentFrontEnd();
// Replaces the front end in use (the previous one is shut down and dropped).
void InstallFrontEnd(std::unique_ptr<FrontEnd> frontEnd);
// Shuts down the front end in use and falls back to the silent default (no keys).
void ShutdownFrontEnd();

namespace detail {
// The virtual clock: used by the key script front end; the real clock otherwise.
void UseVirtualClock(std::int64_t startEpochSeconds);
void UseRealClock();
bool VirtualClockInUse();
std::uint64_t VirtualNowMs();            // ms since the virtual clock started
void SetVirtualNowMs(std::uint64_t ms);  // only forward moves have an effect

// What the crash handler writes to give the terminal back: the bytes go to fd, and the
// terminal modes saved at start are set again on it. fd -1: nothing to restore; the error
// screen then goes to standard output.
struct CrashRestore {
  int fd = -1;
  const char* reset = nullptr;
  std::size_t resetLength = 0;
  bool hasTermios = false;
  unsigned char termios[128] = {};  // a struct termios, kept opaque here
};
void SetCrashRestore(const CrashRestore& restore);
// The terminal went away (hang-up): ends the program as a SIGHUP would.
void RequestTermination();
}  // namespace detail

}  // namespace platform
