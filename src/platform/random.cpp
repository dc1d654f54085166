#include "platform/random.h"

#include <random>

#include "platform/clock.h"

namespace platform {

namespace {
struct RandomState {
  std::mt19937 engine{0};
  std::uint32_t seed = 0;
};
RandomState randomState;
}  // namespace

void Randomize() {
  // The tick counter mixed with the date, so that two starts in the same tick of
  // different days differ; on the virtual clock this is the same on every run.
  DateTime d = Now();
  std::uint32_t seed =
      Ticks() ^ (static_cast<std::uint32_t>(d.year * 372 + d.month * 31 + d.day) << 21);
  SeedRandom(seed);
}

void SeedRandom(std::uint32_t seed) {
  randomState.seed = seed;
  randomState.engine.seed(seed);
}

// Multiply-shift instead of a distribution object: the same sequence on every standard
// library, which keeps headless runs reproducible everywhere.
std::uint32_t Random(std::uint32_t n) {
  if (n == 0) return 0;
  std::uint64_t r = randomState.engine();
  return static_cast<std::uint32_t>((r * n) >> 32);
}

std::uint32_t RandomSeedValue() {
  return randomState.seed;
}

}  // namespace platform
