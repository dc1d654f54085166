#include "processing/processing_run.h"

#include <cstdio>

#include "platform/files.h"
#include "processing/methods.h"
#include "processing/params.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "systems/system_files.h"

namespace processing {

int ProcessingMenuItem = 1;

void ResetProcessingState() {
  ProcessingMenuItem = 1;
}

std::string SystemFilePath(std::string_view ext) {
  std::string path = systems::WorkDir;
  path += shell::SystemName;
  path += ext;
  return path;
}

bool DeleteResultFile(std::string_view ext) {
  std::string path = SystemFilePath(ext);
  int result = shell::Retry([&] { return platform::DeleteFile(path); }, 2);
  return result == 0 || result == 2;
}

int CheckProcessable() {
  if (ChosenCount() < 7) return kTooFewNumbers;
  if (ColumnTotal(Params.Method) < 1) return kIncompleteMethod;
  if (ActiveCount() == 0) return kNoActiveCondition;
  return kProcessable;
}

std::int32_t DurationSeconds(std::uint32_t ticks) {
  // 64 bits: in 32 the product overflows after some thirteen hours of ticks.
  std::int64_t tenths = static_cast<std::int64_t>(ticks) * 2470 / 4497;
  // The text "12.3" read back as a real and rounded, a half up: whole tenths make that
  // exact in integers.
  return static_cast<std::int32_t>((tenths + 5) / 10);
}

std::string TimeText(int hours, int minutes, int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d %2d' %2d\"", hours, minutes, seconds);
  return text;
}

}  // namespace processing
