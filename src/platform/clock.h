// Time: the tick counter, the date and time of day, and delays. In headless mode all of it
// runs on a virtual clock that moves only by delays and by the key script.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr double kTicksPerSecond = 18.2065;

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Ticks since local midnight (seconds since midnight × 18.2065, truncated).
std::uint32_t Ticks();
DateTime Now();
// Waits the given milliseconds (instant on the virtual clock, which moves by them).
void Delay(std::uint32_t ms);
// Milliseconds since the program started, on the clock in use.
std::uint64_t MonotonicMs();

}  // namespace platform
