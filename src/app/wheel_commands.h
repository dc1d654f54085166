// The wheel commands, without the screen: "quintara wheel" builds a wheel from the chosen
// numbers, "reduce" keeps as few of a system's proposed columns as still serve every one of
// them, "verify" checks a system's columns against a guarantee exactly. Each answers its
// exit status: 0 done (verify: the guarantee holds), 1 a file could not be read or
// written, 2 refused (a guarantee that cannot hold, bad numbers, a system without proposed
// columns; nothing written), 3 (verify) the guarantee does not hold.
#pragma once

#include <string>

namespace app {

struct WheelCommand {
  std::string home, numbers, guarantee, system;  // system: empty to print the columns
  double seconds = 5;
};
int Wheel(const WheelCommand& o);

struct ReduceCommand {
  std::string home, guarantee, system, into;  // into: empty for the system itself
  double seconds = 5;
};
int Reduce(const ReduceCommand& o);

struct VerifyCommand {
  std::string home, guarantee, system;
};
int Verify(const VerifyCommand& o);

}  // namespace app
