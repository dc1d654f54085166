// The memory budget standing in for the DOS heap: the window stack asks it before it saves
// a rectangle, the columns file before it takes its buffer. Ample by default; tests set it
// small to reach the out-of-memory paths.
#pragma once

#include <cstddef>

namespace platform {

std::size_t LargestFreeBlock();
void SetMemoryBudget(std::size_t bytes);  // total bytes that may be held at once
bool AllocateBudget(std::size_t bytes);   // false (nothing taken) when it does not fit
void ReleaseBudget(std::size_t bytes);
void ResetMemoryBudget();  // back to the ample default, nothing held

}  // namespace platform
