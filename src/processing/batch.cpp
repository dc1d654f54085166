#include "processing/batch.h"

#include <cstdio>

namespace processing {

int RunBatchCommand(const std::vector<std::string>& args) {
  std::fprintf(stderr, "quintara: unknown command %s\n", args.empty() ? "" : args[0].c_str());
  return 2;
}

}  // namespace processing
