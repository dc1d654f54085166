#include "history/draw_history.h"

#include <algorithm>

#include "platform/cp737.h"
#include "shell/menu_bar.h"
#include "systems/system_files.h"

namespace history {

HistoryState History;
std::array<std::uint8_t, 6>& LastDraw = History.LastDraw;
std::uint16_t& DrawCount = History.DrawCount;
std::uint8_t& HistoryChange = History.HistoryChange;

void ResetHistoryState() {
  History = HistoryState{};
}

bool IsValidDraw(const DrawRecord& d) {
  for (int k = 0; k < 6; ++k) {
    if (d.numbers[k] < 1 || d.numbers[k] > 49) return false;
    if (k > 0 && d.numbers[k] <= d.numbers[k - 1]) return false;
  }
  return d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 && d.year >= 1;
}

void SortNumbers(DrawRecord& d) {
  std::sort(d.numbers, d.numbers + 6);
}

std::string HistoryFilePath() {
  return systems::HomeDir + std::string(kHistoryFileName);
}

std::string HistoryFailureText(HistoryStep step, int code) {
  std::string text(step == HistoryStep::Open ? "Πρόβλημα στο Ιστορικό Αρχείο. -RS"_cp
                   : step == HistoryStep::Seek ? "Πρόβλημα στο Ιστορικό Αρχείο. -SK"_cp
                   : step == HistoryStep::Read ? "Πρόβλημα στο Ιστορικό Αρχείο. -RD"_cp
                                               : "Πρόβλημα στο Ιστορικό Αρχείο. -CL"_cp);
  return text + std::to_string(code);
}

void HistoryFailure(HistoryStep step, int code) {
  shell::ExitProgram(HistoryFailureText(step, code));
}

int RecordCount(platform::FileHandle& f, std::uint32_t& count) {
  std::uint64_t size = 0;
  int rc = platform::FileSize(f, size);
  if (rc != 0) return rc;
  std::uint64_t records = size / kDrawRecordSize;
  count = records > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(records);
  return 0;
}

int ReadDrawAt(platform::FileHandle& f, std::uint32_t index, DrawRecord& d) {
  int rc = platform::SeekTo(f, std::uint64_t(index) * kDrawRecordSize);
  if (rc != 0) return rc;
  return platform::ReadBytes(f, &d, sizeof d);
}

int WriteDrawAt(platform::FileHandle& f, std::uint32_t index, const DrawRecord& d) {
  int rc = platform::SeekTo(f, std::uint64_t(index) * kDrawRecordSize);
  if (rc != 0) return rc;
  rc = platform::WriteBytes(f, &d, sizeof d);
  if (rc != 0) return rc;
  return platform::FlushFile(f);
}

int ReadAllDraws(std::string_view path, std::vector<DrawRecord>& draws) {
  draws.clear();
  platform::FileHandle f;
  int rc = platform::OpenFile(f, path, platform::OpenMode::Read);
  if (rc != 0) return rc;
  std::uint32_t count = 0;
  rc = RecordCount(f, count);
  if (rc == 0) {
    draws.resize(count);
    if (count > 0) rc = platform::ReadBytes(f, draws.data(), count * kDrawRecordSize);
    if (rc != 0) draws.clear();
  }
  int closeRc = platform::CloseFile(f);
  return rc != 0 ? rc : closeRc;
}

int WriteHistoryFile(std::string_view path, const std::vector<DrawRecord>& draws) {
  if (platform::FileExists(path)) platform::SetReadOnly(path, false);
  platform::FileHandle f;
  int rc = platform::CreateFile(f, path);
  if (rc != 0) return rc;
  if (!draws.empty()) rc = platform::WriteBytes(f, draws.data(), draws.size() * kDrawRecordSize);
  if (rc == 0) rc = platform::FlushFile(f);
  int closeRc = platform::CloseFile(f);
  if (rc == 0) rc = closeRc;
  int roRc = platform::SetReadOnly(path, true);
  return rc != 0 ? rc : roRc;
}

void ReadLatestDraw() {
  std::string path = HistoryFilePath();
  platform::SetReadOnly(path, false);
  platform::FileHandle f;
  int rc = platform::OpenFile(f, path, platform::OpenMode::Read);
  if (rc != 0) HistoryFailure(HistoryStep::Open, rc);
  std::uint32_t count = 0;
  rc = RecordCount(f, count);
  if (rc != 0) {
    platform::CloseFile(f);
    HistoryFailure(HistoryStep::Seek, rc);
  }
  DrawRecord last{};
  // An empty history fails at the read (past the end of the file); so does one that holds
  // more draws than the 16-bit draw count can number.
  if (count == 0 || count > kMaxDraws) {
    platform::CloseFile(f);
    platform::SetReadOnly(path, true);
    HistoryFailure(HistoryStep::Read, 100);
  }
  rc = platform::SeekTo(f, std::uint64_t(count - 1) * kDrawRecordSize);
  if (rc != 0) {
    platform::CloseFile(f);
    platform::SetReadOnly(path, true);
    HistoryFailure(HistoryStep::Seek, rc);
  }
  rc = platform::ReadBytes(f, &last, sizeof last);
  if (rc != 0) {
    platform::CloseFile(f);
    platform::SetReadOnly(path, true);
    HistoryFailure(HistoryStep::Read, rc);
  }
  rc = platform::CloseFile(f);
  platform::SetReadOnly(path, true);
  if (rc != 0) HistoryFailure(HistoryStep::Close, rc);
  // The latest draw is the reference of the conditions that compare with it: a damaged
  // record cannot serve, and is reported as a read error.
  if (!IsValidDraw(last)) HistoryFailure(HistoryStep::Read, 100);
  DrawCount = static_cast<std::uint16_t>(count);
  std::copy(last.numbers, last.numbers + 6, LastDraw.begin());
}

}  // namespace history
