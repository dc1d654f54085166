#include "core/columns_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/engine.h"
#include "core/prompts.h"
#include "core/result_files.h"
#include "core/system_files.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/memory_budget.h"

namespace processing {

ColumnsWriter Writer;

namespace {

// The buffer lives for the whole program; opening only takes its share of the memory
// budget, so nothing is allocated while a run writes.
Column BufferStorage[kMaxBufferColumns];
platform::FileHandle File;
std::uint64_t RecordsInFile = 0;  // where the next block starts

// The retry idiom, or a single attempt in the batch command (nobody to ask).
template <typename Op>
int Attempt(Op op, int handled = 0) {
  if (CurrentRun.interactive) return core::Retry(op, handled);
  platform::LastError = op();
  return platform::LastError;
}

std::uint8_t AskIfInteractive(core::Question question) {
  return CurrentRun.interactive ? core::Ask(question) : 0;
}

// What a write to a full disk answers (ENOSPC).
constexpr int kDiskFullError = 101;

std::int32_t MeasureFree() {
  std::int64_t free = WorkDiskFree();
  if (free < 0) return 0;
  // 32-bit as the writer keeps it; a larger disk is simply "a lot".
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(free, std::numeric_limits<std::int32_t>::max()));
}

bool CreateEmpty() {
  std::string path = ColumnsFilePath();
  // A run replaces the whole file. The old one is removed first rather than cut to zero: a
  // file system may push the old contents out to disk before a truncated file can be
  // written again, which costs a big run of archiving a good part of its time. (Anything
  // but a file with contents, such as a device, is opened as it is.)
  std::uint64_t size = 0;
  if (platform::FileSizeOf(path, size) == 0 && size > 0) platform::DeleteFile(path);
  int result = Attempt([&] { return platform::CreateFile(File, path); });
  RecordsInFile = 0;
  return result == 0;
}

bool OpenForAppend() {
  std::string path = ColumnsFilePath();
  int result = Attempt([&] {
    int r = platform::OpenFile(File, path, platform::OpenMode::ReadWrite);
    if (r != 0) return r;
    std::uint64_t size = 0;
    r = platform::FileSize(File, size);
    if (r != 0) return r;
    // Whole records only: a torn last record is overwritten.
    RecordsInFile = size / kColumnRecordSize;
    return platform::SeekTo(File, RecordsInFile * kColumnRecordSize);
  });
  return result == 0;
}

}  // namespace

std::int64_t WorkDiskFree() {
  return platform::FreeDiskSpace(systems::WorkDir.empty() ? std::string_view(".")
                                                          : std::string_view(systems::WorkDir));
}

DiskClass WorkDiskClass() {
  std::int64_t free = WorkDiskFree();
  if (free < kDiskFullBytes) return DiskClass::Full;  // also an unreadable disk
  if (free < kDiskEnoughBytes) return DiskClass::Limited;
  return DiskClass::Enough;
}

std::string ColumnsFilePath() {
  return SystemFilePath(kColumnsExt);
}

bool OpenColumnsFile(bool append) {
  Writer.unwritten = false;
  Writer.freeEstimate = MeasureFree();
  if (Writer.freeEstimate <= kDiskFullBytes) AskIfInteractive(core::Question::DiskFull);
  if (!(append ? OpenForAppend() : CreateEmpty())) {
    CloseColumnsFile(false);
    return false;
  }
  std::size_t block = platform::LargestFreeBlock() / kColumnRecordSize;
  Writer.capacity = static_cast<int>(std::min<std::size_t>(block, kMaxBufferColumns));
  if (Writer.capacity == 0 ||
      !platform::AllocateBudget(static_cast<std::size_t>(Writer.capacity) * kColumnRecordSize)) {
    AskIfInteractive(core::Question::NoMemory);
    Writer.capacity = 0;
    CloseColumnsFile(false);
    return false;
  }
  Writer.count = 0;
  Writer.buffer = BufferStorage;
  Writer.allocated = true;
  return true;
}

namespace {

// One block write of count records, retried as the user asks.
bool WriteBlock(const Column* block, int count) {
  const std::size_t bytes = static_cast<std::size_t>(count) * kColumnRecordSize;
  // Every attempt starts where the block belongs, so a retry after a partial write does not
  // leave the block's first part twice in the file.
  int result = Attempt([&] {
    int r = platform::SeekTo(File, RecordsInFile * kColumnRecordSize);
    if (r != 0) return r;
    return platform::WriteBytes(File, block, bytes);
  });
  if (result != 0) return false;
  RecordsInFile += static_cast<std::uint64_t>(count);
  return true;
}

}  // namespace

bool FlushColumns() {
  if (Writer.count == 0) {
    Writer.unwritten = false;
    return true;
  }
  if (!WriteBlock(Writer.buffer, Writer.count)) return false;
  Writer.unwritten = false;
  return true;
}

namespace {

// What follows a column that filled the buffer, was the run's last candidate or brought the
// free estimate down to the limit: the block write and, near a full disk, the question.
bool FlushAfterAppend() {
  if (!FlushColumns()) {
    CloseColumnsFile(false);
    return false;
  }
  Writer.count = 0;
  if (Writer.freeEstimate > kDiskFullBytes) return true;
  while (WorkDiskClass() == DiskClass::Full) {
    if (AskIfInteractive(core::Question::DiskFullGoOn) != 1) {
      // Without anybody to ask, the run ends as a write to the full disk would.
      if (!CurrentRun.interactive) platform::LastError = kDiskFullError;
      CloseColumnsFile(false);
      return false;
    }
    platform::LastError = platform::CloseFile(File);
    if (CurrentRun.interactive && core::AskNewPath(5, Writer.runY + 5) &&
        WorkDiskClass() != DiskClass::Full) {
      Writer.freeEstimate = MeasureFree();
      if (Writer.freeEstimate <= kDiskFullBytes) AskIfInteractive(core::Question::DiskFull);
      if (!CreateEmpty()) {
        CloseColumnsFile(false);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool AppendColumn(const Column& column, std::int32_t counted) {
  Writer.freeEstimate -= static_cast<std::int32_t>(kColumnRecordSize);
  Writer.buffer[Writer.count++] = column;
  if (Writer.count == 1) Writer.unwritten = true;
  if (Writer.count < Writer.capacity && counted != Writer.expectedTotal &&
      Writer.freeEstimate > kDiskFullBytes)
    return true;
  return FlushAfterAppend();
}

bool AppendColumns(const Column* columns, std::size_t n, std::int32_t lastCounted,
                   std::size_t& done) {
  constexpr auto kRecord = static_cast<std::int32_t>(kColumnRecordSize);
  done = 0;
  while (done < n) {
    // Columns that can go in before one of them sets off a flush: the one that fills the
    // buffer, the one that brings the estimate to the limit, or the run's last candidate.
    std::size_t room = static_cast<std::size_t>(Writer.capacity - Writer.count);
    std::size_t untilLimit =
        Writer.freeEstimate - kRecord <= kDiskFullBytes
            ? 1
            : static_cast<std::size_t>((Writer.freeEstimate - kDiskFullBytes + kRecord - 1) /
                                       kRecord);
    if (Writer.count == 0 && n - done >= room && untilLimit > room) {
      // A whole buffer's worth that sets nothing off but its own block write: written
      // straight from the caller's columns, the same block at the same place.
      const int block = Writer.capacity;
      Writer.freeEstimate -= block * kRecord;
      done += static_cast<std::size_t>(block);
      if (WriteBlock(columns + done - static_cast<std::size_t>(block), block)) continue;
      // As if it had gone through the buffer: closing tries the block once more.
      std::memcpy(Writer.buffer, columns + done - static_cast<std::size_t>(block),
                  static_cast<std::size_t>(block) * kColumnRecordSize);
      Writer.count = block;
      Writer.unwritten = true;
      CloseColumnsFile(false);
      return false;
    }
    std::size_t take = std::min({n - done, room, untilLimit});
    std::memcpy(Writer.buffer + Writer.count, columns + done, take * kColumnRecordSize);
    if (Writer.count == 0 && take > 0) Writer.unwritten = true;
    Writer.count += static_cast<int>(take);
    Writer.freeEstimate -= static_cast<std::int32_t>(take) * kRecord;
    done += take;
    const bool last = done == n && lastCounted == Writer.expectedTotal;
    if (Writer.count < Writer.capacity && !last && Writer.freeEstimate > kDiskFullBytes) continue;
    if (!FlushAfterAppend()) return false;
  }
  return true;
}

void CloseColumnsFile(bool keep) {
  if (Writer.allocated) {
    if (Writer.unwritten) FlushColumns();
    platform::ReleaseBudget(static_cast<std::size_t>(Writer.capacity) * kColumnRecordSize);
    Writer.allocated = false;
    Writer.buffer = nullptr;
    Writer.count = 0;
  }
  // The error that ended the run stays the one reported: a close that goes well does not
  // clear it.
  if (File.IsOpen()) {
    const int closed = platform::CloseFile(File);
    if (closed != 0) platform::LastError = closed;
  }
  if (!keep) CurrentRun.abandoned = true;
}

void ResetColumnsWriter() {
  if (Writer.allocated)
    platform::ReleaseBudget(static_cast<std::size_t>(Writer.capacity) * kColumnRecordSize);
  if (File.IsOpen()) platform::CloseFile(File);
  Writer = ColumnsWriter{};
  RecordsInFile = 0;
}

bool OpenColumnsForReading(platform::FileHandle& f) {
  constexpr int kFileNotFound = 2;
  const std::string& path = systems::Files.Columns;
  const int rc = core::Retry([&] { return platform::OpenFile(f, path, platform::OpenMode::Read); },
                             kFileNotFound);
  if (rc == kFileNotFound) core::Ask(core::Question::NoColumnsFile);
  return rc == 0;
}

}  // namespace processing
