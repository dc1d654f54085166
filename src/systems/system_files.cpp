#include "systems/system_files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "charts/stat_list.h"
#include "history/draw_history.h"
#include "history/simulation_record.h"
#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "processing/analysis_record.h"
#include "processing/params.h"
#include "shell/colours.h"
#include "shell/input_field.h"
#include "shell/menu_bar.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "shell/text_writer.h"
#include "shell/window_stack.h"
#include "systems/name_list.h"

namespace systems {

bool ParamsDirty = false;
bool HasAnalysis = false;
bool HasSimulation = false;
std::string WorkDir;
std::string HomeDir;
FileSet Files;
GlobalFileSet GlobalFiles;

namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kWriteProtected = 150;
constexpr int kDriveNotReady = 152;

// The crash path cannot convert or allocate: the UTF-8 name of the ".DF_" file is kept
// ready in one of two buffers, switched atomically, so that a signal arriving while the
// names are formed still finds a whole path.
constexpr std::size_t kCrashPathSize = 4096;
char crashPaths[2][kCrashPathSize];
std::atomic<int> crashPathIndex{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void PrepareCrashPath() {
  const std::string disk = platform::DiskPath(Files.Params);
  if (disk.empty() || disk.size() >= kCrashPathSize) {
    crashPathIndex.store(-1);
    return;
  }
  const int next = crashPathIndex.load() == 0 ? 1 : 0;
  std::memcpy(crashPaths[next], disk.c_str(), disk.size() + 1);
  crashPathIndex.store(next);
}

// The name of fileName in dir as it is written on disk: the exact name when it exists,
// else one that differs from it only in case, else the name as given.
std::string NameOnDisk(std::string_view dir, std::string_view fileName) {
  std::string exact = std::string(dir) + std::string(fileName);
  if (platform::FileExists(exact)) return exact;
  std::vector<std::string> names;
  if (platform::FindFiles(dir, fileName, names) == 0)
    for (const std::string& n : names)
      if (n.size() == fileName.size()) return std::string(dir) + n;
  return exact;
}

// A damaged ".DF_" must not put indices out of range: the method and the groups are used
// to index the pattern tables.
void SanitiseLoadedParams(processing::SystemParams& p) {
  if (p.Method < 1 || p.Method > processing::kMethodCount) p.Method = processing::kMethodCount;
  for (int n = 0; n < 49; ++n)
    for (int m = 0; m < 10; ++m) {
      const int parts = processing::kPatterns[m + 1].parts;
      if (p.MethodGroups[n][m] > parts) p.MethodGroups[n][m] = static_cast<std::uint8_t>(parts);
    }
}

const std::string& PathOfKind(int kind) {
  switch (kind) {
    case kSimulationFile:
      return Files.Simulation;
    case kColumnsFile:
      return Files.Columns;
    case kAnalysisFile:
      return Files.Analysis;
    default:
      return Files.Params;
  }
}

void ShowDiskSpaceWarning() {
  if (shell::DiskSpaceClass() == 0) shell::ShowMessage(34);
}

}  // namespace

void ResetSystemState() {
  ParamsDirty = false;
  HasSimulation = false;
  HasAnalysis = false;
  shell::PanelVisible = false;
  charts::ResetChartState();  // ShowRefMark shown, the list view, the first statistic
}

void AddBackslash(std::string& dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
}

void AssignGlobalFiles() {
  AddBackslash(HomeDir);
  GlobalFiles.Stats = HomeDir + "UpDate.SD_";
  GlobalFiles.History = HomeDir + "History.SD_";
  GlobalFiles.Printer = HomeDir + "PRNS.SD_";
}

void FormFileNames(std::string_view name) {
  ResetSystemState();
  const std::string stem(name.substr(0, kMaxNameLength));
  Files.Params = NameOnDisk(WorkDir, stem + std::string(kParamsExt));
  Files.Columns = NameOnDisk(WorkDir, stem + std::string(kColumnsExt));
  Files.Simulation = NameOnDisk(WorkDir, stem + std::string(kSimulationExt));
  Files.Analysis = NameOnDisk(WorkDir, stem + std::string(kAnalysisExt));
  PrepareCrashPath();
}

void FormFileNames() {
  FormFileNames(shell::SystemName);
}

bool FileExists(std::string_view fileName, std::string_view dir) {
  if (platform::FileExists(std::string(dir) + std::string(fileName))) return true;
  std::vector<std::string> names;
  if (platform::FindFiles(dir, fileName, names) != 0) return false;
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return n.size() == fileName.size(); });
}

int SaveParams() {
  if (!ParamsDirty) return 0;
  const int rc = shell::Retry([] {
    return platform::SaveWholeFile(Files.Params, &processing::Params,
                                   processing::kSystemParamsSize);
  });
  if (rc == 0) ParamsDirty = false;
  return rc;
}

int LoadSystem() {
  HasAnalysis = false;
  processing::SystemParams loaded{};
  const int rc = shell::Retry(
      [&] { return platform::LoadWholeFile(Files.Params, &loaded, processing::kSystemParamsSize); },
      kFileNotFound);
  if (rc != 0) return rc;
  SanitiseLoadedParams(loaded);
  processing::Params = loaded;
  processing::ResetRememberedPositions();
  processing::RecomputeActive();

  static processing::AnalysisRecord analysis;
  const int an = shell::Retry(
      [] {
        return platform::LoadWholeFile(Files.Analysis, &analysis, processing::kAnalysisRecordSize);
      },
      kFileNotFound);
  if (an == 0) {
    processing::Analysis = analysis;
    HasAnalysis = true;
  }
  CheckSimulation();
  return 0;
}

void EmergencySaveParams() {
  if (!ParamsDirty) return;
  const int index = crashPathIndex.load();
  if (index < 0) return;
  if (platform::SaveWholeFileFromSignal(crashPaths[index], &processing::Params,
                                        processing::kSystemParamsSize) == 0)
    ParamsDirty = false;
}

bool ChangeDir(std::string& dir) {
  std::string probe = dir;
  AddBackslash(probe);
  probe += "Test.!!!";
  // Only a disk that is write-protected or not ready stops the change; the probe file need
  // not exist.
  for (;;) {
    platform::FileHandle f;
    shell::LastError = platform::OpenFile(f, probe, platform::OpenMode::Read);
    if (f.IsOpen()) platform::CloseFile(f);
    if (shell::LastError != kWriteProtected && shell::LastError != kDriveNotReady) break;
    if (shell::IoErrorDialog() != 0) break;
  }
  if (shell::LastError == kWriteProtected || shell::LastError == kDriveNotReady) return false;
  // A directory whose full path does not fit the 79 characters of WorkDir is refused like
  // one that does not exist, and the current directory stays where it was.
  std::string full;
  const int rc = shell::Retry([&] {
    if (dir.size() > kMaxPathLength) return kPathNotFound;
    const std::string before = platform::CurrentDir();
    if (const int r = platform::ChangeDir(dir); r != 0) return r;
    full = platform::CurrentDir();
    if (!full.empty() && full.size() <= kMaxPathLength) return 0;
    if (!before.empty()) platform::ChangeDir(before);
    return kPathNotFound;
  });
  if (rc != 0) return false;
  dir = full;
  return true;
}

bool SetWorkDir(std::string path) {
  // The path is taken as typed: cutting a longer one would name another directory, so
  // ChangeDir refuses it instead.
  if (path.empty()) return false;
  if (!ChangeDir(path)) return false;
  AddBackslash(path);
  WorkDir = path;
  FormFileNames(shell::SystemName);
  const int space = shell::DiskSpaceClass();
  if (space == 255)
    shell::ShowMessage(30);
  else if (space == 0)
    shell::ShowMessage(34);
  return true;
}

void CreateSystem(std::string_view nameIn, char mode) {
  const std::string name(nameIn.substr(0, kMaxNameLength));
  if (name.empty()) return;
  if (FileExists(name + std::string(kParamsExt), WorkDir)) {
    shell::ShowMessage(250);
    return;
  }
  if (ParamsDirty && shell::ShowMessage(201) == 1 && SaveParams() != 0) return;

  // A copy that does not complete gives the current system its own file set and flags back,
  // so that a later save cannot land in the new name's file while the old name is shown.
  const bool wasDirty = ParamsDirty, hadAnalysis = HasAnalysis, hadSimulation = HasSimulation;
  const bool panel = shell::PanelVisible;
  FormFileNames(name);
  ParamsDirty = true;
  if (mode == 'n') {
    shell::SystemName = name;
    FormFileNames(shell::SystemName);
    processing::ResetParams(processing::ResetPart::All, 0);
  } else if (mode == 'c') {
    bool copied = false;
    if (shell::DiskSpaceClass() == 255) {
      shell::ShowMessage(30);
    } else {
      if (SaveParams() == 0) {
        shell::SystemName = name;
        FormFileNames(shell::SystemName);
        copied = true;
      }
      ShowDiskSpaceWarning();
    }
    if (!copied) {
      FormFileNames(shell::SystemName);
      HasAnalysis = hadAnalysis;
      HasSimulation = hadSimulation;
      shell::PanelVisible = panel;
      ParamsDirty = wasDirty;
    }
  }
  shell::DrawStatusLine();
}

void NameEntryBox(int x, int y, char mode) {
  using shell::Attr;
  const int x2 = mode == 'p' ? x + 71 : x + 12;
  if (shell::PushWindow(x, y, x2 + 2, y + 3) < 0) return;
  shell::DrawShadow(x, y, x2, y + 2);
  shell::SetTextAttr(Attr(shell::LightGray, shell::White));
  shell::DrawFrame(x, y, x2, y + 2, 3);
  const std::uint8_t text = Attr(shell::LightGray, shell::Black);
  shell::SetTextAttr(text);
  shell::GotoXY(x + 2, y + 1);
  if (mode == 'p') {
    std::string shown = WorkDir;
    if (!shown.empty() && shown.back() == '/') shown.pop_back();
    // The box holds 70 characters: a long path shows its end, where the names differ.
    const std::size_t room = static_cast<std::size_t>(x2 - x - 3) - 2;
    if (shown.size() > room) shown = shown.substr(shown.size() - room);
    shell::Write(shown + " ");
  } else if (mode == 'n') {
    shell::Write("NONAME ");
  }
  shell::SetTextAttr(static_cast<std::uint8_t>(text + shell::kBlink));
  shell::Write("?");
  shell::SetTextAttr(text);

  std::uint8_t first = platform::ReadKey();
  if (first == 0) platform::ReadKey();
  shell::WriteAt(x + 1, y + 1, text, std::string(static_cast<std::size_t>(x2 - x - 1), ' '));
  if (mode == 'p') {
    const std::string path = shell::ReadField(x + 2, y + 1, -67, first, 'P');
    SetWorkDir(path);
  } else {
    const std::string name = shell::ReadField(x + 2, y + 1, -8, first, 'N');
    CreateSystem(name, mode);
  }
  shell::PopWindow(0);
}

void OpenSystem(int x, int y, std::string_view extension) {
  const std::string name = NameList(x, y, extension.substr(0, 4));
  if (name.empty()) return;
  // A name whose characters the screen cannot show is listed with "?" in their place, and no
  // file has that name; a file that went away since the list was made is not found either.
  const std::string fileName = name + std::string(extension.substr(0, 4));
  const auto found = [&] { return platform::FileExists(NameOnDisk(WorkDir, fileName)); };
  if (!found()) {
    if (name.find('?') != std::string::npos) {
      shell::ShowMessage(shell::kNameNotShown);
      return;
    }
    if (shell::Retry([&] { return found() ? 0 : kFileNotFound; }) != 0) return;
  }
  if (ParamsDirty && shell::ShowMessage(201) == 1 && SaveParams() != 0) return;
  FormFileNames(name);
  if (LoadSystem() == 0) {
    shell::SystemName = name.substr(0, kMaxNameLength);
    shell::DrawStatusLine();
  } else {
    FormFileNames(shell::SystemName);
  }
}

bool DeleteSystemFile(int kind) {
  const std::string& path = PathOfKind(kind);
  const int rc = shell::Retry([&] { return platform::DeleteFile(path); }, kFileNotFound);
  return rc == 0 || rc == kFileNotFound;
}

void DropSimulation() {
  if (!HasSimulation) return;
  HasSimulation = false;
  shell::ShowMessage(1051);
  DeleteSystemFile(kSimulationFile);
  shell::DrawStatusLine();
}

void CheckSimulation() {
  static history::SimulationRecord loaded;
  const int rc = shell::Retry(
      [] {
        return platform::LoadWholeFile(Files.Simulation, &loaded, history::kSimulationRecordSize);
      },
      kFileNotFound);
  if (rc == 0) {
    history::Simulation = loaded;
    HasSimulation = true;
  }
  if (!HasSimulation) return;
  const std::uint16_t draws = history::Simulation.Draws;
  bool stale = draws != history::DrawCount;
  for (int k = 0; k < 6; ++k)
    if (history::Simulation.LastDraw[k] != history::LastDraw[static_cast<std::size_t>(k)])
      stale = true;
  if (stale) DropSimulation();
}

void DeleteBox(int x, int y) {
  using shell::Attr;
  if (shell::PushWindow(x, y, x + 39, y + 4) < 0) return;
  shell::DrawShadow(x, y, x + 37, y + 3);
  shell::SetTextAttr(Attr(shell::LightGray, shell::White));
  shell::DrawFrame(x, y, x + 37, y + 3, 3);
  const std::string_view items[2] = {" Διαγραφή ΜΟΝΟ προτεινομένων στηλών "_cp,
                                     " Ολοκληρωτική διαγραφή του ονόματος "_cp};
  const std::uint8_t normal = Attr(shell::LightGray, shell::Black);
  const std::uint8_t highlight[2] = {Attr(shell::Blue, shell::White),
                                     Attr(shell::Red, shell::Yellow)};
  for (int i = 0; i < 2; ++i) shell::WriteAt(x + 1, y + 1 + i, normal, items[i]);
  const int width = static_cast<int>(items[0].size());
  int current = 0;
  std::uint8_t key = 0;
  for (;;) {
    shell::PaintRow(x + 1, y + 1 + current, x + width, highlight[current]);
    key = platform::ReadKey();
    if (key == 13 || key == 27) break;
    if (key == 0) {
      const std::uint8_t scan = platform::ReadKey();
      if (scan == 72 || scan == 80) {
        shell::PaintRow(x + 1, y + 1 + current, x + width, normal);
        current = 1 - current;
      }
    }
  }
  if (key == 13 && current == 0) {
    if (shell::ShowMessage(9) == 1)
      shell::Retry([] { return platform::DeleteFile(Files.Columns); });
  } else if (key == 13 && current == 1) {
    if (shell::ShowMessage(200) == 1) {
      bool erased = false;
      for (int kind = kSimulationFile; kind <= kParamsFile; ++kind) erased = DeleteSystemFile(kind);
      if (erased) {
        shell::SystemName = "NONAME";
        FormFileNames(shell::SystemName);
        if (LoadSystem() != 0) processing::ResetParams(processing::ResetPart::All, 0);
        shell::DrawStatusLine();
      }
    }
  }
  shell::PopWindow(0);
}

void ResetSystemFilesState() {
  ParamsDirty = HasAnalysis = HasSimulation = false;
  WorkDir.clear();
  HomeDir.clear();
  Files = {};
  GlobalFiles = {};
  crashPathIndex.store(-1);
}

}  // namespace systems
