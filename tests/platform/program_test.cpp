// The real binary: headless runs, usage errors, and one run in a real terminal (tmux).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadFileText;
using testing_support::RunHeadless;
using testing_support::TempDir;
using testing_support::WriteFileText;

// A home directory with the shipped history.
void FillHome(const TempDir& home) {
  fs::copy_file(std::string(QUINTARA_BUILD_DIR) + "/share/quintara/History.SD_",
                home.File("History.SD_"));
}

int Shell(const std::string& command) {
  int rc = std::system(command.c_str());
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

TEST(Headless, ScriptStopsTheProgramWhereItIsAndDumpsTheScreen) {
  TempDir home;
  FillHome(home);
  // Skip the about box with F10 (which then highlights the first title) and stop.
  auto run = RunHeadless(home.path(), "<F10>");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.screen.size(), 25u);
  ASSERT_EQ(run.attrs.size(), 25u);
  EXPECT_EQ(run.Text(2, 1, 8), " Aρχεία ");
  EXPECT_EQ(run.Attr(3, 1), 0x1F);  // white on blue
  EXPECT_EQ(run.attrs[0].size(), 80u * 3 - 1);
}

TEST(Headless, ProgramEndReportsItsStatusAndItsLine) {
  TempDir home;
  FillHome(home);
  auto run = RunHeadless(home.path(), "<F10><A-x>");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.stdoutText.find("Quintara Lotto"), std::string::npos) << run.stdoutText;
  // Start-up failure: no history.
  TempDir empty;
  auto failed = RunHeadless(empty.path(), "<Enter>");
  EXPECT_NE(failed.stdoutText.find("-RS2"), std::string::npos) << failed.stdoutText;
}

TEST(Headless, ScriptFromStandardInputAndBadUsage) {
  TempDir home;
  FillHome(home);
  const std::string bin = QUINTARA_BINARY;
  EXPECT_EQ(Shell("printf '<F10>' | '" + bin + "' --keys - --screen '" + home.File("s.txt") +
                  "' --home '" + home.path() + "' >/dev/null 2>&1"),
            0);
  EXPECT_NE(ReadFileText(home.File("s.txt")).find("Aρχεία"), std::string::npos);
  EXPECT_EQ(
      Shell("printf '<Nope>' | '" + bin + "' --keys - --home '" + home.path() + "' 2>/dev/null"),
      2);
  EXPECT_EQ(Shell("'" + bin + "' --keys - --clock yesterday </dev/null 2>/dev/null"), 2);
  EXPECT_EQ(Shell("'" + bin + "' --frobnicate 2>/dev/null"), 2);
  EXPECT_EQ(Shell("'" + bin + "' --keys 2>/dev/null"), 2);
  EXPECT_EQ(Shell("'" + bin + "' --screen x.txt 2>/dev/null"), 2);
}

TEST(Headless, BadSettingsLinesAreReportedAndIgnored) {
  TempDir home;
  FillHome(home);
  WriteFileText(home.File("quintara.ini"), "sound = maybe\nmaker1 = Δοκιμή\n");
  auto run = RunHeadless(home.path(), "<wait 100000>");
  EXPECT_NE(run.stderrText.find("line 1"), std::string::npos) << run.stderrText;
  EXPECT_EQ(run.Text(1, 25, 40).find("Δοκιμή") != std::string::npos, true) << run.Text(1, 25, 80);
}

// The real binary in a real terminal: the about box, the menu bar, F10 and Alt-X through
// tmux's key encoding, and the terminal given back afterwards.
class InTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "quintara-test-" + std::to_string(::getpid());
  }
  void TearDown() override {
    if (!socket_.empty()) Shell(Tmux("kill-server") + " >/dev/null 2>&1");
  }
  std::string Tmux(const std::string& args) const { return "tmux -L " + socket_ + " " + args; }
  std::string Pane() const { return Output(Tmux("capture-pane -p -t q")); }
  bool WaitFor(const std::string& text, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
      if (Pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string socket_;
};

TEST_F(InTmux, MenuBarShowsAndAltXEndsWithTheTerminalRestored) {
  TempDir home;
  FillHome(home);
  const std::string command = std::string("'") + QUINTARA_BINARY + "' --home '" + home.path() +
                              "'; echo QUINTARA-EXIT=$?; sleep 60";
  ASSERT_EQ(Shell(Tmux("-f /dev/null new-session -d -s q -x 100 -y 30 \"" + command + "\"")), 0);
  ASSERT_TRUE(WaitFor("▒▒▒▒", 20)) << Pane();
  Shell(Tmux("send-keys -t q F10"));
  ASSERT_TRUE(WaitFor("Διάφορα", 20)) << Pane();
  // 80×25 centred in 100×30: the bar is on terminal row 3, from column 11; its "A" stands in
  // column 3.
  std::string pane = Pane();
  std::vector<std::string> rows;
  for (std::size_t s = 0, e; (e = pane.find('\n', s)) != std::string::npos; s = e + 1)
    rows.push_back(pane.substr(s, e - s));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2].find("Aρχεία"), 12u) << rows[2];
  EXPECT_EQ(Output(Tmux("display -p -t q '#{alternate_on}'")), "1\n");

  Shell(Tmux("send-keys -t q M-x"));
  ASSERT_TRUE(WaitFor("QUINTARA-EXIT=0", 20)) << Pane();
  EXPECT_NE(Pane().find("Quintara Lotto"), std::string::npos) << Pane();  // the credit line
  EXPECT_EQ(Output(Tmux("display -p -t q '#{alternate_on} #{cursor_flag}'")), "0 1\n");
}

}  // namespace
