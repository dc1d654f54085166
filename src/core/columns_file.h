// The proposed-columns file (".SG_"): the accepted columns of the last run with archiving,
// a plain sequence of 6-byte Column records, and the buffered writer the engines use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace processing {

// Six distinct numbers 1..49 in ascending order.
struct Column {
  std::uint8_t n[6];
};
static_assert(sizeof(Column) == 6);

inline constexpr std::size_t kColumnRecordSize = sizeof(Column);
inline constexpr int kMaxBufferColumns = 10921;           // 65,526 bytes, one 64 KB block
inline constexpr std::int64_t kDiskFullBytes = 40000;     // full: below this (40,000 or
                                                          // less while writing)
inline constexpr std::int64_t kDiskEnoughBytes = 190000;  // enough: this or more

// Disk-space classes of the disk holding the working directory.
enum class DiskClass { Full, Limited, Enough };
DiskClass WorkDiskClass();
std::int64_t WorkDiskFree();  // bytes, -1 when unknown

// Writer state, alive from opening to closing.
struct ColumnsWriter {
  Column* buffer = nullptr;
  int capacity = 0;  // slots: min(largest free block / 6, 10,921)
  int count = 0;     // columns in the buffer
  bool allocated = false;
  bool unwritten = false;          // the buffer holds columns not yet written
  std::int32_t freeEstimate = 0;   // bytes believed free
  std::int32_t expectedTotal = 0;  // the method's column total of the run
  int runY = 0;                    // the run window's Y (the new-path box opens at Y + 5)
};
extern ColumnsWriter Writer;

// The path of the system's ".SG_" file (code page 737).
std::string ColumnsFilePath();

// append = false: a new run, the file is created empty. Answers success; on failure the run
// is marked abandoned.
bool OpenColumnsFile(bool append);
// counted: candidates built so far, this one included (the last candidate of the run
// flushes at once). Answers success; on failure the file is closed and the run abandoned.
bool AppendColumn(const Column& column, std::int32_t counted);
// The same as AppendColumn for each of n columns in turn, the last of them counted as
// lastCounted: the same block writes, the same questions near a full disk. done: the
// columns taken, on failure including the one whose append failed.
bool AppendColumns(const Column* columns, std::size_t n, std::int32_t lastCounted,
                   std::size_t& done);
bool FlushColumns();
// keep = false marks the run abandoned. Buffered columns are written in either case.
// LastError keeps the error that ended the run; only a failed close replaces it.
void CloseColumnsFile(bool keep);

// Opens the system's ".SG_" file for reading, in the retry idiom; without one, message 29.
// Answers whether it is open.
bool OpenColumnsForReading(platform::FileHandle& f);

// Frees the buffer and closes the file without writing (tests).
void ResetColumnsWriter();

}  // namespace processing
