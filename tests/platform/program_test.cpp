// The real binary: headless runs, usage errors, and one run in a real terminal (tmux).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  EXPECT_NE(run.stderrText.find("quintara: quintara.ini, line 1: sound must be on or off, not "
                                "\"maybe\"; sound stays on\n"),
            std::string::npos)
      << run.stderrText;
  EXPECT_EQ(run.Text(1, 25, 40).find("Δοκιμή") != std::string::npos, true) << run.Text(1, 25, 80);
}

// No home directory to work in: a clear message and status 1, never a trace.
TEST(Headless, MissingHomeDirectoryEndsWithAClearMessage) {
  TempDir empty;
  const std::string bin = std::string("'") + QUINTARA_BINARY + "'";
  struct Case {
    std::string command;
    const char* said;
  } cases[] = {
      {bin + " --keys /dev/null --home '" + empty.File("gone") + "'", "does not exist"},
      {"env -u HOME -u XDG_DATA_HOME " + bin + " --keys /dev/null", "no home directory"},
      {"env -u XDG_DATA_HOME HOME=/proc/none " + bin + " --keys /dev/null",
       "cannot create the data directory /proc/none/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string err = empty.File("err.txt");
    EXPECT_EQ(Shell("cd '" + empty.path() + "' && " + c.command + " >/dev/null 2>'" + err + "'"),
              1);
    const std::string text = ReadFileText(err);
    EXPECT_NE(text.find(std::string("quintara: ")), std::string::npos) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_EQ(text.find("terminate"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}

// The real binary in a real terminal: the about box, the menu bar, F10 and Alt-X through
// tmux's key encoding, and the terminal given back afterwards.
class InTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    NewServer();
  }
  void TearDown() override {
    if (!socket_.empty()) Shell(Tmux("kill-server") + " >/dev/null 2>&1");
  }
  // A tmux server of its own for every session: a server still shutting down must not be
  // asked for the next one.
  void NewServer() {
    static int count = 0;
    if (!socket_.empty()) Shell(Tmux("kill-server") + " >/dev/null 2>&1");
    socket_ = "quintara-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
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

// The real binary in a real terminal, ended by a signal: a termination request saves the
// unsaved parameters and ends as any end does; a crash saves them without asking and leaves
// the error screen with the signal's number. Either way the terminal is given back.
TEST_F(InTmux, SignalsSaveTheParametersAndGiveTheTerminalBack) {
  struct Case {
    const char* signal;
    bool errorScreen;
    const char* code;
  } cases[] = {{"TERM", false, ""},  {"HUP", false, ""}, {"QUIT", false, ""},
               {"SEGV", true, "11"}, {"FPE", true, "8"}, {"ABRT", true, "6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    NewServer();
    TempDir home;
    FillHome(home);
    WriteFileText(home.File("quintara.ini"), "contact = Τηλέφωνο υποστήριξης 0000\n");
    // A new system has defaults that were never saved.
    // The terminal's modes are noted before the start and after the end.
    const std::string script = "#!/bin/sh\nstty -g > '" + home.File("modes-before") +
                               "'\necho $$ > '" + home.File("pid") + "'\nexec '" + QUINTARA_BINARY +
                               "' --home '" + home.path() + "' demo\n";
    WriteFileText(home.File("run.sh"), script);
    const std::string command = "sh '" + home.File("run.sh") +
                                "'; echo QUINTARA-EXIT=$?; stty -g > '" + home.File("modes-after") +
                                "'; sleep 60";
    ASSERT_EQ(Shell(Tmux("-f /dev/null new-session -d -s q -x 80 -y 25 \"" + command + "\"")), 0);
    ASSERT_TRUE(WaitFor("▒▒▒▒", 20)) << Pane();
    Shell(Tmux("send-keys -t q F10"));
    ASSERT_TRUE(WaitFor(" DEMO ", 20)) << Pane();
    EXPECT_FALSE(fs::exists(home.File("DEMO.DF_")));
    const std::string pid = ReadFileText(home.File("pid"));
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(Shell("kill -" + std::string(c.signal) + " " + pid), 0);
    ASSERT_TRUE(WaitFor("QUINTARA-EXIT=0", 20)) << Pane();
    for (int i = 0; i < 50 && ReadFileText(home.File("modes-after")).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadFileText(home.File("modes-after")), ReadFileText(home.File("modes-before")));
    EXPECT_TRUE(fs::exists(home.File("DEMO.DF_")));
    EXPECT_EQ(Output(Tmux("display -p -t q '#{alternate_on} #{cursor_flag}'")), "0 1\n");
    const std::string pane = Pane();
    EXPECT_EQ(pane.find("ΔΗΜΙΟΥΡΓΗΘΗΚΕ ΕΝΑ ΜΙΚΡΟ ΠΡΟΒΛΗΜΑ.") != std::string::npos, c.errorScreen)
        << pane;
    if (c.errorScreen) {
      EXPECT_NE(pane.find("Τηλέφωνο υποστήριξης 0000"), std::string::npos) << pane;
      EXPECT_NE(pane.find(std::string("  Code    = ") + c.code + "\n"), std::string::npos) << pane;
      EXPECT_NE(pane.find("  Address = $"), std::string::npos) << pane;
    }
  }
}

// A terminal smaller than the screen shows a request to enlarge it and draws nothing else;
// once it is large enough the program's screen comes.
TEST_F(InTmux, SmallTerminalAsksToBeEnlarged) {
  TempDir home;
  FillHome(home);
  const std::string command = std::string("'") + QUINTARA_BINARY + "' --home '" + home.path() +
                              "'; echo QUINTARA-EXIT=$?; sleep 60";
  ASSERT_EQ(Shell(Tmux("-f /dev/null new-session -d -s q -x 70 -y 20 \"" + command + "\"")), 0);
  ASSERT_TRUE(WaitFor("enlarge the terminal to at least 80×25 (now 70×20)", 20)) << Pane();
  EXPECT_EQ(Pane().find("▒"), std::string::npos);
  Shell(Tmux("resize-window -t q -x 82 -y 26"));
  ASSERT_TRUE(WaitFor("▒▒▒▒", 20)) << Pane();
  EXPECT_EQ(Pane().find("enlarge"), std::string::npos);
  Shell(Tmux("send-keys -t q F10"));
  ASSERT_TRUE(WaitFor("Διάφορα", 20)) << Pane();
  Shell(Tmux("send-keys -t q M-x"));
  ASSERT_TRUE(WaitFor("QUINTARA-EXIT=0", 20)) << Pane();
}

}  // namespace
