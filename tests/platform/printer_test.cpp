// The printers as destinations from the settings: files, devices, CUPS queues (through
// stand-in lp and lpstat commands on the PATH) and off.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/settings.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::PrinterDestination;
using testing_support::ReadFileText;
using testing_support::TempDir;
using testing_support::WriteFileText;
using Kind = PrinterDestination::Kind;

class Printers : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetSettings();
    platform::EndPrinterJobs();
    platform::CurrentSettings().baseDir = dir_.path();
  }
  void TearDown() override {
    platform::EndPrinterJobs();
    platform::ResetSettings();
    if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
  }
  static void Set(int printer, Kind kind, const std::string& target) {
    platform::CurrentSettings().printers[printer - 1] = {kind, target};
  }
  // Puts stand-ins of lp and lpstat first on the PATH: lpstat prints the file "lpstat.out",
  // lp appends its arguments to "lp.args" and its input to "lp.job".
  void FakeCups() {
    const std::string bin = dir_.File("bin/");
    fs::create_directory(bin);
    WriteFileText(bin + "lpstat", "#!/bin/sh\ncat '" + dir_.File("lpstat.out") + "'\n");
    WriteFileText(bin + "lp", "#!/bin/sh\necho \"$@\" >> '" + dir_.File("lp.args") + "'\ncat >> '" +
                                  dir_.File("lp.job") + "'\n");
    fs::permissions(bin + "lpstat", fs::perms::owner_all);
    fs::permissions(bin + "lp", fs::perms::owner_all);
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
  }
  TempDir dir_;
  std::string savedPath_;
};

TEST_F(Printers, StatusBytesFollowTheReadinessRule) {
  struct Case {
    int status;
    bool ready;
  } cases[] = {
      {0x90, true},   // not busy, selected
      {0xD0, true},   // acknowledge and other bits are not looked at
      {0xB0, true},   // paper out is not looked at either
      {0x98, false},  // I/O error
      {0x10, false},  // busy
      {0x80, false},  // not selected
      {0x00, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::detail::PrinterStatusReady(c.status), c.ready) << c.status;
  // A device's error line is active low: its set bit 3 is the service's clear one.
  EXPECT_EQ(platform::detail::PrinterStatusFromDevice(0x98), 0x90);
  EXPECT_EQ(platform::detail::PrinterStatusFromDevice(0x90), 0x98);
}

TEST_F(Printers, FilesTakeEveryByteUnchanged) {
  Set(1, Kind::File, "LPT1.prn");                    // beside the settings
  Set(2, Kind::File, dir_.File("spool/other.prn"));  // absolute
  EXPECT_TRUE(platform::PrinterReady(1));
  const std::string bytes("\x1b@\x00\x1a\xff\x80text\n", 11);
  EXPECT_EQ(platform::PrinterWrite(1, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(platform::PrinterWrite(1, "more", 4), 0);
  EXPECT_EQ(platform::PrinterEndJob(1), 0);
  EXPECT_EQ(ReadFileText(dir_.File("LPT1.prn")), bytes + "more");
  // A file in a directory that is not there cannot be printed to.
  EXPECT_FALSE(platform::PrinterReady(2));
  EXPECT_NE(platform::PrinterWrite(2, "x", 1), 0);
  fs::create_directory(dir_.File("spool"));
  EXPECT_TRUE(platform::PrinterReady(2));
  // A number outside 1..3 is taken as printer 1 for the readiness; nothing is written.
  EXPECT_TRUE(platform::PrinterReady(7));
  EXPECT_EQ(platform::PrinterWrite(0, "x", 1), 0);
  EXPECT_EQ(ReadFileText(dir_.File("LPT1.prn")), bytes + "more");
}

TEST_F(Printers, OffAndMissingDevicesAreNeverReady) {
  Set(1, Kind::Off, "");
  Set(2, Kind::Device, dir_.File("no-such-lp0"));
  EXPECT_FALSE(platform::PrinterReady(1));
  EXPECT_FALSE(platform::PrinterReady(2));
  EXPECT_EQ(platform::PrinterWrite(1, "x", 1), 160);
  EXPECT_EQ(platform::PrinterWrite(2, "x", 1), 160);
  // A device without status lines (here a plain file) is ready while it can be opened.
  WriteFileText(dir_.File("lp9"), "");
  Set(3, Kind::Device, dir_.File("lp9"));
  EXPECT_TRUE(platform::PrinterReady(3));
  EXPECT_EQ(platform::PrinterWrite(3, "\x1b@\x0c", 3), 0);
  platform::EndPrinterJobs();
  EXPECT_EQ(ReadFileText(dir_.File("lp9")), "\x1b@\x0c");
}

TEST_F(Printers, CupsQueueReadinessAndOneJobPerPrintout) {
  FakeCups();
  struct Case {
    const char* lpstat;
    bool ready;
  } cases[] = {
      {"printer Epson is idle.  enabled since Mon\nEpson accepting requests since Mon\n", true},
      {"printer Epson now printing Epson-3.  enabled since Mon\nEpson accepting requests since\n",
       true},
      {"printer Epson disabled since Mon -\n\treason unknown\nEpson accepting requests since\n",
       false},
      {"printer Epson is idle.  enabled since Mon\nEpson not accepting requests since Mon\n",
       false},
      {"printer EpsonLX is idle.  enabled since Mon\nEpsonLX accepting requests since Mon\n",
       false},  // another queue
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpstat);
    platform::EndPrinterJobs();  // forgets the state asked before
    WriteFileText(dir_.File("lpstat.out"), c.lpstat);
    Set(2, Kind::Cups, "Epson");
    EXPECT_EQ(platform::PrinterReady(2), c.ready);
  }
  // Two printouts, each starting with Esc @: two raw jobs, the second one sent at the end.
  Set(2, Kind::Cups, "Epson");
  EXPECT_EQ(platform::PrinterWrite(2, "\x1b@first\n", 8), 0);
  EXPECT_EQ(platform::PrinterWrite(2, "\x0c", 1), 0);
  EXPECT_FALSE(fs::exists(dir_.File("lp.job")));  // nothing goes before the printout ends
  EXPECT_EQ(platform::PrinterWrite(2, "\x1b@second\x00\n", 10), 0);
  EXPECT_EQ(ReadFileText(dir_.File("lp.job")), "\x1b@first\n\x0c");
  EXPECT_EQ(platform::PrinterEndJob(2), 0);
  EXPECT_EQ(platform::PrinterEndJob(2), 0);  // nothing left: no empty job
  EXPECT_EQ(ReadFileText(dir_.File("lp.job")),
            std::string("\x1b@first\n\x0c\x1b@second\x00\n", 19));
  EXPECT_EQ(ReadFileText(dir_.File("lp.args")), "-s -o raw -d Epson\n-s -o raw -d Epson\n");
}

}  // namespace
