// The uniform random generator: seeded from the clock (deterministic on the virtual clock).
#pragma once

#include <cstdint>

namespace platform {

void Randomize();                       // seed from the clock
void SeedRandom(std::uint32_t seed);    // reseed with a given value
std::uint32_t Random(std::uint32_t n);  // uniform in 0 .. n-1 (0 when n is 0)
std::uint32_t RandomSeedValue();        // the seed last set (for reseeding per column)

}  // namespace platform
