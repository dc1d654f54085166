// The real binary: headless runs, usage errors, and one run in a real terminal (tmux).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Output;
using testing_support::ReadFileText;
using testing_support::RunHeadless;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteFileText;

// A home directory with the shipped history.
void FillHome(const TempDir& home) {
  fs::copy_file(std::string(QUINTARA_BUILD_DIR) + "/share/quintara/History.SD_",
                home.File("History.SD_"));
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
  EXPECT_EQ(Shell("'" + bin + "' --keys '" + home.path() + "' 2>/dev/null"), 2);  // a directory
  EXPECT_EQ(Shell("'" + bin + "' --keys '" + home.File("none") + "' 2>/dev/null"), 2);
  EXPECT_EQ(Shell("'" + bin + "' --screen x.txt 2>/dev/null"), 2);
  // A system name that the name field would refuse could put the files elsewhere.
  for (const char* name : {"../etc", "a b", "x.y", "c:\\d"})
    EXPECT_EQ(Shell("'" + bin + "' --keys /dev/null --home '" + home.path() + "' '" + name +
                    "' 2>/dev/null"),
              2)
        << name;
  EXPECT_FALSE(fs::exists(home.File("../ETC.DF_")));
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

// The real binary on a pseudo-terminal that answers the start-up query as a terminal would.
class OnAPty {
 public:
  // kitty: answer the query of the kitty keyboard protocol as a terminal that speaks it.
  OnAPty(const std::string& home, const char* system = "demo", bool kitty = false) : kitty_(kitty) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(QUINTARA_BINARY, QUINTARA_BINARY, "--home", home.c_str(), system,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~OnAPty() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  // Writes all of it, reading the program's output meanwhile so that neither side blocks.
  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      Read(0);
      ssize_t w = ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
      if (w > 0)
        bytes.remove_prefix(static_cast<std::size_t>(w));
      else if (w < 0 && errno == EAGAIN)
        Read(5);
      else
        return;  // the program has ended
    }
  }
  void Read(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
    if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
      answered_ = true;
      Write(kitty_ ? "\x1b[?0u\x1b[?62;22c" : "\x1b[?62;22c");
    }
  }
  // The waits are bounded by the clock, not by a number of reads: a read returns at once
  // while output flows, and so does its poll once the program has closed the terminal (a
  // hang-up), which comes a moment before the program can be waited for.
  bool WaitFor(const std::string& text, std::size_t from, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Read(10);
    }
    return true;
  }
  // The exit status, or -1 when the program has not ended within the time.
  int Wait(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        for (int k = 0; k < 5; ++k) Read(10);  // what it wrote last
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      Read(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::size_t Size() const { return output_.size(); }
  const std::string& Output() const { return output_; }

 private:
  bool kitty_ = false;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  bool answered_ = false;
};

// A terminal that sends a flood of input faster than the program reads it, of unknown
// sequences, reports, key releases, broken UTF-8 and keys the menu bar ignores: the program
// neither stops nor acts on any of it, and answers the next real keys.
TEST(OnAPtyTest, AFloodOfInputChangesNothingItShouldNot) {
  TempDir home;
  FillHome(home);
  OnAPty pty(home.path(), "NONAME");
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h", 0, 10));
  const std::string pieces[] = {"z",
                                "q",
                                "7",
                                "\x1b[99~",
                                "\x1b[200~",
                                "\x1b]11;rgb:0/0/0\x07",
                                "\xce",
                                "\xff\xfe",
                                "\x1b[1;2:3A",
                                "\x1b[?1;2c",
                                "\x1b_junk\x1b\\",
                                "\x1b[" + std::string(200, '1') + "~",
                                "\xe2\x82",
                                "\x1b[57441u",
                                "\x80"};
  std::mt19937 random(7);
  std::string flood;
  while (flood.size() < 300000) flood += pieces[random() % std::size(pieces)];
  pty.Write(flood);
  const std::size_t before = pty.Size();
  pty.Write("\x1b[21~");  // F10: the first title highlighted
  ASSERT_TRUE(pty.WaitFor("Aρχεία", before, 20));
  // Alt-X ends the program: a new system's defaults are unsaved, and Esc answers the
  // question about them.
  OnAPty second(home.path());
  ASSERT_TRUE(second.WaitFor("\x1b[?1049h", 0, 10));
  second.Write(flood.substr(0, 50000));
  second.Write("\x1bx");
  ASSERT_TRUE(second.WaitFor("Να σωθούν", 0, 20));
  second.Write("\x1b");
  EXPECT_EQ(second.Wait(20), 0);
  pty.Write("\x1bx");
  EXPECT_EQ(pty.Wait(20), 0);
}

// A terminal that speaks the kitty keyboard protocol gets it switched on, its keys in that
// form work, and it is switched off again before the terminal is given back.
TEST(OnAPtyTest, KittyKeyboardProtocolIsUsedWhereOffered) {
  TempDir home;
  FillHome(home);
  OnAPty pty(home.path(), "NONAME", true);
  ASSERT_TRUE(pty.WaitFor("\x1b[>31u", 0, 10));
  // The left Shift pressed and released makes no key; F10 highlights the first title.
  const std::size_t before = pty.Size();
  pty.Write("\x1b[57441;2u\x1b[57441;1:3u\x1b[21~");
  ASSERT_TRUE(pty.WaitFor("Aρχεία", before, 20));
  pty.Write("\x1b[120;3u");  // Alt-X as the protocol reports it
  EXPECT_EQ(pty.Wait(20), 0);
  const std::string& out = pty.Output();
  const std::size_t pop = out.rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049l", pop), std::string::npos);  // then the screen given back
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

// A stop request gives the terminal back while the program is stopped, as a job-control
// shell sees it; brought back with fg, the program takes the terminal again and draws its
// whole screen anew.
TEST_F(InTmux, StopAndContinueInAJobControlShell) {
  if (Shell("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  TempDir home;
  FillHome(home);
  WriteFileText(home.File("run.sh"), "echo $$ > '" + home.File("pid") + "'\nexec '" +
                                         QUINTARA_BINARY + "' --home '" + home.path() + "'\n");
  ASSERT_EQ(
      Shell(Tmux("-f /dev/null new-session -d -s q -x 80 -y 25 'bash --norc --noprofile -i'")), 0);
  Shell(Tmux("send-keys -t q \"PS1='READY> '\" Enter"));
  ASSERT_TRUE(WaitFor("READY> ", 20)) << Pane();
  Shell(Tmux("send-keys -t q \"sh '" + home.File("run.sh") + "'\" Enter"));
  ASSERT_TRUE(WaitFor("▒▒▒▒", 20)) << Pane();
  Shell(Tmux("send-keys -t q F10"));
  ASSERT_TRUE(WaitFor("Διάφορα", 20)) << Pane();
  auto alternate = [&] { return Output(Tmux("display -p -t q '#{alternate_on}'")); };
  ASSERT_EQ(Shell("kill -TSTP " + ReadFileText(home.File("pid"))), 0);
  ASSERT_TRUE(WaitFor("Stopped", 20)) << Pane();
  EXPECT_EQ(alternate(), "0\n");
  Shell(Tmux("send-keys -t q fg Enter"));
  ASSERT_TRUE(WaitFor("Διάφορα", 20)) << Pane();
  EXPECT_EQ(alternate(), "1\n");
  Shell(Tmux("send-keys -t q M-x"));
  for (int i = 0; i < 100 && alternate() != "0\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(alternate(), "0\n");
  // The shell reads its lines as before: the terminal's modes are its own again.
  Shell(Tmux("send-keys -t q 'echo BACK-$((40+2))' Enter"));
  EXPECT_TRUE(WaitFor("BACK-42", 20)) << Pane();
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
