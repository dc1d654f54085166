// Start-up and key latency of the terminal front end: the real binary on a pseudo-terminal
// of 80×25 that answers the start-up query as a terminal would.
//
//   startup_latency [BINARY [HOME]]     (defaults: quintara and share/quintara beside it)
//
// Figures:
//   start to bar   from the start of the process to the menu bar's bytes on the terminal,
//                  with a key typed as soon as the program has the terminal, so that the
//                  about box is passed over (the program's own start-up only);
//   start to about from the start to the first bytes of the about box, untouched;
//   start to bar, plain xterm  the first figure in a terminal that says neither 256 colours
//                  nor direct colour and tells its cursor style and palette when asked,
//                  as xterm does (the program then sets the VGA palette);
//   key to screen  from writing a key (Right on the active bar) to the bytes of the newly
//                  highlighted title;
//   Esc to screen  from writing a lone Esc in an open menu to the first bytes of its
//                  closing (the pause that tells a lone Esc from a longer key included).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

class Pty {
 public:
  // plainXterm: TERM=xterm without COLORTERM, and the cursor style and palette queries
  // answered as xterm answers them.
  Pty(const std::string& binary, const std::string& home, bool plainXterm = false)
      : plainXterm_(plainXterm) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", plainXterm ? "xterm" : "xterm-256color", 1);
      if (plainXterm)
        unsetenv("COLORTERM");
      else
        setenv("COLORTERM", "truecolor", 1);
      unsetenv("NO_COLOR");
      execl(binary.c_str(), binary.c_str(), "--home", home.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
  }
  ~Pty() {
    if (pid_ > 0) {
      // Leave the program the way a user would; stop it by its id if it does not go.
      Write("\x1bx");
      Pump(100);
      Write("\x1b");
      for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        Pump(10);
      }
      if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
      }
    }
    close(master_);
  }

  Clock::time_point Start() const { return start_; }

  void Write(const std::string& s) {
    if (::write(master_, s.data(), s.size()) < 0) std::perror("write");
  }

  // Reads what comes within the timeout; answers the terminal queries as a terminal that
  // does not speak the kitty keyboard protocol.
  void Pump(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
    if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
      answered_ = true;
      std::string answer;
      if (plainXterm_) {
        answer = "\x1bP1$r2 q\x1b\\";
        for (int i = 0; i < 16; ++i)
          if (output_.find("\x1b]4;" + std::to_string(i) + ";?") != std::string::npos)
            answer += "\x1b]4;" + std::to_string(i) + ";rgb:e5e5/e5e5/e5e5\x1b\\";
      }
      Write(answer + "\x1b[?62;22c");
    }
  }

  // The moment the output from `from` on first holds text; a failed wait ends the bench.
  Clock::time_point WaitFor(const std::string& text, std::size_t from = 0, int timeoutMs = 5000) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text, from) == std::string::npos) {
      if (Clock::now() > until) {
        std::fprintf(stderr, "startup_latency: no \"%s\" within %d ms\n", text.c_str(), timeoutMs);
        std::exit(1);
      }
      Pump(1);
    }
    return Clock::now();
  }

  std::size_t Size() const { return output_.size(); }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  std::string output_;
  bool answered_ = false;
  bool plainXterm_ = false;
};

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  void Print(const char* name) {
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double p90 = values[values.size() * 9 / 10];
    std::printf("%-26s n=%-3zu median %7.2f ms   p90 %7.2f ms   max %7.2f ms\n", name,
                values.size(), median, p90, values.back());
  }
};

constexpr const char* kAltScreen = "\x1b[?1049h";
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kRight = "\x1b[C";
// Words of the highlighted titles 1..7 as they reach the terminal (UTF-8): one run of one
// colour, which the plain bar never sends in one piece (its hot letters split them).
constexpr const char* kTitles[7] = {"Aρχεία",      "Αριθμοί",  "Μέθοδοι", "Οροι",
                                    "Επεξεργασία", "Εκτύπωση", "Διάφορα"};

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const std::string binary = argc > 1 ? argv[1] : (self / "quintara").string();
  const std::string shipped = argc > 2 ? argv[2] : (self / "share/quintara").string();
  const fs::path home = fs::temp_directory_path() / ("quintara-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  for (const auto& e : fs::directory_iterator(shipped))
    fs::copy_file(e.path(), home / e.path().filename(), fs::copy_options::overwrite_existing);

  constexpr int kStarts = 20, kKeys = 70, kEscapes = 10;
  Figures toBar, toAbout, toBarXterm, keyToScreen, escToScreen;
  for (int run = 0; run < kStarts; ++run) {
    {
      Pty pty(binary, home.string());
      pty.WaitFor(kAltScreen);
      pty.Write(kF10);
      toBar.Add(Ms(pty.WaitFor("ιάφορα") - pty.Start()));
      if (run == 0) {
        // The bar is active on title 1: every Right highlights the next title.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int k = 0; k < kKeys; ++k) {
          const std::size_t from = pty.Size();
          const auto sent = Clock::now();
          pty.Write(kRight);
          keyToScreen.Add(Ms(pty.WaitFor(kTitles[(k + 1) % 7], from) - sent));
          std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        // A lone Esc is told from the start of a longer key by a pause: closing a menu
        // with it takes that pause longer. The title is 1 again (70 moves of 7).
        for (int k = 0; k < kEscapes; ++k) {
          std::size_t from = pty.Size();
          pty.Write("\r");  // opens the Files menu
          pty.WaitFor("\x1b[", from);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          from = pty.Size();
          const auto sent = Clock::now();
          pty.Write("\x1b");
          escToScreen.Add(Ms(pty.WaitFor("\x1b[", from) - sent));
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    }
    {
      Pty pty(binary, home.string());
      toAbout.Add(Ms(pty.WaitFor("▒▒▒▒") - pty.Start()));
    }
    {
      Pty pty(binary, home.string(), true);
      pty.WaitFor(kAltScreen);
      pty.Write(kF10);
      toBarXterm.Add(Ms(pty.WaitFor("ιάφορα") - pty.Start()));
    }
  }
  toBar.Print("start to bar");
  toAbout.Print("start to about");
  toBarXterm.Print("start to bar, plain xterm");
  keyToScreen.Print("key to screen");
  escToScreen.Print("Esc to screen");
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(home, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(home, ec);
  return 0;
}
