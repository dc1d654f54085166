#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/cp737.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/screen.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Start byte offsets of the UTF-8 characters of a line.
std::vector<std::size_t> CharStarts(const std::string& line) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}
}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("quintara-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p.string() + "/";
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files (the history) must be removable too.
  for (auto& e : fs::recursive_directory_iterator(path_, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

bool TestHome::Exists(const std::string& name) const {
  return platform::FileExists(File(name));
}

void TestHome::WriteDraws(const std::vector<history::DrawRecord>& draws) const {
  ASSERT_EQ(history::WriteHistoryFile(File("History.SD_"), draws), 0);
}

void TestHome::WriteParams(const processing::SystemParams& p, const std::string& system) const {
  ASSERT_EQ(platform::SaveWholeFile(File(system + ".DF_"), &p, sizeof p), 0);
}

void TestHome::WriteAnalysis(const processing::AnalysisRecord& a, const std::string& system) const {
  ASSERT_EQ(platform::SaveWholeFile(File(system + ".AN_"), &a, sizeof a), 0);
}

void TestHome::WriteSimulation(const history::SimulationRecord& s,
                               const std::string& system) const {
  ASSERT_EQ(platform::SaveWholeFile(File(system + ".EM_"), &s, sizeof s), 0);
}

void TestHome::WriteColumns(const std::string& bytes, const std::string& system) const {
  WriteFileText(File(system + ".SG_"), bytes);
}

processing::SystemParams TestHome::SavedParams(const std::string& system) const {
  processing::SystemParams p{};
  EXPECT_EQ(platform::LoadWholeFile(File(system + ".DF_"), &p, sizeof p), 0);
  return p;
}

void TestHome::CopyShippedData() const {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(QUINTARA_BUILD_DIR "/share/quintara", ec))
    fs::copy_file(e.path(), fs::path(path()) / e.path().filename(), ec);
}

void TestHome::CopyShippedHelp() const {
  WriteFileText(File("Help.SD_"), ReadFileText(QUINTARA_BUILD_DIR "/share/quintara/Help.SD_"));
}

std::string ScreenText(int x, int y, int len) {
  std::string out;
  for (int i = 0; i < len; ++i)
    platform::AppendUtf8(out, platform::kCp737ToUnicode[platform::CellAt(x + i, y).ch]);
  return out;
}

std::string ScreenRow(int y) {
  std::string text = ScreenText(1, y, 80);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int ScreenAttr(int x, int y) {
  return platform::CellAt(x, y).attr;
}

void UseKeys(std::string_view script) {
  std::string error;
  EXPECT_TRUE(platform::StartHeadless(script, "2026-01-15 10:00:00", error)) << error;
}

std::string HeadlessRun::Char(int x, int y) const {
  if (y < 1 || y > static_cast<int>(screen.size())) return {};
  const std::string& line = screen[y - 1];
  auto starts = CharStarts(line);
  if (x < 1 || x > static_cast<int>(starts.size())) return {};
  std::size_t b = starts[x - 1];
  std::size_t e = x < static_cast<int>(starts.size()) ? starts[x] : line.size();
  return line.substr(b, e - b);
}

std::string HeadlessRun::Text(int x, int y, int len) const {
  std::string out;
  for (int i = 0; i < len; ++i) out += Char(x + i, y);
  return out;
}

int HeadlessRun::Attr(int x, int y) const {
  if (y < 1 || y > static_cast<int>(attrs.size())) return -1;
  std::istringstream row(attrs[y - 1]);
  std::string hex;
  for (int i = 1; row >> hex; ++i)
    if (i == x) return std::stoi(hex, nullptr, 16);
  return -1;
}

HeadlessRun RunHeadless(const std::string& home, const std::string& keys,
                        const std::vector<std::string>& args, const std::string& clock) {
  TempDir work;
  WriteFileText(work.File("keys.txt"), keys);
  std::string cmd = Quote(QUINTARA_BINARY) + " --keys " + Quote(work.File("keys.txt")) +
                    " --screen " + Quote(work.File("screen.txt")) + " --attrs " +
                    Quote(work.File("attrs.txt")) + " --clock " + Quote(clock) + " --home " +
                    Quote(home);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote(work.File("out.txt")) + " 2>" + Quote(work.File("err.txt")) + " </dev/null";
  HeadlessRun run;
  int rc = std::system(cmd.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  run.screen = ReadLines(work.File("screen.txt"));
  run.attrs = ReadLines(work.File("attrs.txt"));
  run.stdoutText = ReadFileText(work.File("out.txt"));
  run.stderrText = ReadFileText(work.File("err.txt"));
  return run;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

int Shell(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

}  // namespace testing_support
