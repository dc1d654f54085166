// The numbers editor in a real terminal (tmux): the chords that stand for the left and right
// Shift and for the keypad arrows under Shift reach the editor as the keys they stand for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "editor_fixture.h"

namespace editor_test {
namespace {

using testing_support::Output;
using testing_support::Shell;

class NumbersEditorInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "quintara-editor-test-" + std::to_string(::getpid());
  }
  void TearDown() override {
    if (!socket_.empty()) Shell(Tmux("kill-server") + " >/dev/null 2>&1");
  }
  std::string Tmux(const std::string& args) const { return "tmux -L " + socket_ + " " + args; }
  std::vector<std::string> Rows() const {
    const std::string pane = Output(Tmux("capture-pane -p -t q"));
    std::vector<std::string> rows;
    for (std::size_t s = 0, e; (e = pane.find('\n', s)) != std::string::npos; s = e + 1)
      rows.push_back(pane.substr(s, e - s));
    rows.resize(25);
    return rows;
  }
  bool WaitFor(int row, const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (Rows()[std::size_t(row - 1)].find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Send(const std::string& keys) { Shell(Tmux("send-keys -t q " + keys)); }
  // The numbers whose row shows the mark, among the first page (rows 4..21).
  std::vector<int> Marked() const {
    const std::vector<std::string> rows = Rows();
    std::vector<int> marked;
    for (int n = 1; n <= 18; ++n)
      if (rows[std::size_t(3 + n - 1)].find("√") != std::string::npos) marked.push_back(n);
    return marked;
  }
  std::string socket_;
};

TEST_F(NumbersEditorInTmux, ShiftChordsChooseAndDropWhileMoving) {
  SystemHome home;
  home.Write(false, false);
  const std::string command =
      std::string("'") + QUINTARA_BINARY + "' --home '" + home.path() + "' TEST; sleep 60";
  ASSERT_EQ(Shell(Tmux("-f /dev/null new-session -d -s q -x 80 -y 25 \"" + command + "\"")), 0);
  ASSERT_TRUE(WaitFor(2, "▒▒▒▒"));
  Send("F10");  // ends the about box on the first title
  ASSERT_TRUE(WaitFor(24, "TEST"));
  Send("Right Enter");
  ASSERT_TRUE(WaitFor(3, "Εμφάνιση"));

  // Shift+Down is the left Shift on the grey key; Alt+Shift+Down the keypad Down under the
  // left Shift: each chooses the number and moves on.
  Send("S-Down S-Down M-S-Down");
  ASSERT_TRUE(WaitFor(24, "A3 "));
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 3}));
  // Plain arrows only move. Ctrl+Shift+Up is the right Shift on the grey key,
  // Ctrl+Alt+Shift+Down the keypad Down under the right Shift: each drops and moves on.
  Send("Down Up Up C-S-Up C-M-S-Down");
  ASSERT_TRUE(WaitFor(24, "A1 "));
  EXPECT_EQ(Marked(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace editor_test
