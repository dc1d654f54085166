// The PC speaker: a tone becomes one terminal bell (unless sound is off in the settings);
// its duration is still waited.
#pragma once

#include <cstdint>

namespace platform {

void Sound(int hertz);  // speaker on (rings the bell once)
void NoSound();         // speaker off

// Number of bells rung since start (headless tests read it).
std::uint32_t BellCount();

}  // namespace platform
