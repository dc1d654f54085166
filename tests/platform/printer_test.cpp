// The printers as destinations from the settings: spool files, character devices, PDF
// folders and off, and the readiness rules of parallel and USB printers and CUPS queues.
// (A real CUPS server: cups_test.cpp.)
#include "platform/printer.h"

#include <gtest/gtest.h>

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
  }
  static void Set(int printer, Kind kind, const std::string& target) {
    platform::CurrentSettings().printers[printer - 1] = {kind, target};
  }
  TempDir dir_;
};

TEST_F(Printers, StatusBytesFollowTheReadinessRules) {
  struct Case {
    int status;
    bool ready;
  } parallel[] = {
      {0x90, true},   // not busy, selected
      {0xD0, true},   // acknowledge and other bits are not looked at
      {0xB0, true},   // paper out is not looked at either
      {0x98, false},  // I/O error
      {0x10, false},  // busy
      {0x80, false},  // not selected
      {0x00, false},
  };
  for (const Case& c : parallel)
    EXPECT_EQ(platform::detail::PrinterStatusReady(c.status), c.ready) << c.status;
  // A device's error line is active low: its set bit 3 is the service's clear one.
  EXPECT_EQ(platform::detail::PrinterStatusFromDevice(0x98), 0x90);
  EXPECT_EQ(platform::detail::PrinterStatusFromDevice(0x90), 0x98);
  // The USB printer class has no busy bit: selected, no error, paper not empty.
  Case usb[] = {
      {0x18, true}, {0x98, true}, {0x10, false}, {0x08, false}, {0x38, false}, {0x00, false},
  };
  for (const Case& c : usb)
    EXPECT_EQ(platform::detail::UsbPrinterStatusReady(c.status), c.ready) << c.status;
  // A queue: idle or printing, and accepting jobs.
  EXPECT_TRUE(platform::detail::QueueStateReady(3, true));
  EXPECT_TRUE(platform::detail::QueueStateReady(4, true));
  EXPECT_FALSE(platform::detail::QueueStateReady(5, true));  // stopped
  EXPECT_FALSE(platform::detail::QueueStateReady(3, false));
  EXPECT_FALSE(platform::detail::QueueStateReady(0, true));  // no answer
}

TEST_F(Printers, FilesTakeEveryByteUnchanged) {
  Set(1, Kind::File, "LPT1.prn");                    // beside the settings
  Set(2, Kind::File, dir_.File("spool/other.prn"));  // absolute
  EXPECT_TRUE(platform::PrinterReady(1));
  const std::string bytes("\x1b@\x00\x1a\xff\x80text\n", 11);
  EXPECT_EQ(platform::PrinterWrite(1, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(platform::PrinterWrite(1, "more", 4), 0);
  EXPECT_EQ(platform::PrinterEndJob(1), 0);
  EXPECT_EQ(platform::PrinterWrite(1, "+", 1), 0);  // the next printout is appended
  EXPECT_EQ(platform::PrinterEndJob(1), 0);
  EXPECT_EQ(ReadFileText(dir_.File("LPT1.prn")), bytes + "more+");
  // A file in a directory that is not there cannot be printed to.
  EXPECT_FALSE(platform::PrinterReady(2));
  EXPECT_NE(platform::PrinterWrite(2, "x", 1), 0);
  fs::create_directory(dir_.File("spool"));
  EXPECT_TRUE(platform::PrinterReady(2));
  // A number outside 1..3 is taken as printer 1 for the readiness; nothing is written.
  EXPECT_TRUE(platform::PrinterReady(7));
  EXPECT_EQ(platform::PrinterWrite(0, "x", 1), 0);
  EXPECT_EQ(ReadFileText(dir_.File("LPT1.prn")), bytes + "more+");
}

TEST_F(Printers, DevicesOffAndGoneOnes) {
  Set(1, Kind::Off, "");
  Set(2, Kind::Device, dir_.File("no-such-lp0"));
  EXPECT_FALSE(platform::PrinterReady(1));
  EXPECT_FALSE(platform::PrinterReady(2));
  EXPECT_EQ(platform::PrinterWrite(1, "x", 1), 160);
  EXPECT_EQ(platform::PrinterWrite(2, "x", 1), 160);
  // A character device without status lines is ready while it can be opened.
  Set(3, Kind::Device, "/dev/null");
  EXPECT_TRUE(platform::PrinterReady(3));
  EXPECT_EQ(platform::PrinterWrite(3, "\x1b@\x0c", 3), 0);
  // One that takes nothing fails the write, and is not held up by it.
  Set(3, Kind::Device, "/dev/full");
  EXPECT_TRUE(platform::PrinterReady(3));
  EXPECT_EQ(platform::PrinterWrite(3, "\x1b@", 2), 160);
  // A plain file standing where the device should be is no device.
  WriteFileText(dir_.File("lp9"), "");
  Set(3, Kind::Device, dir_.File("lp9"));
  EXPECT_FALSE(platform::PrinterReady(3));
  EXPECT_EQ(platform::PrinterWrite(3, "x", 1), 160);
  EXPECT_EQ(ReadFileText(dir_.File("lp9")), "");
}

TEST_F(Printers, PdfFoldersNameEachPrintoutAnew) {
  Set(1, Kind::Pdf, "Printouts/");
  Set(2, Kind::Pdf, dir_.File("no/such/folder/"));
  EXPECT_TRUE(platform::PrinterReady(1));  // made at the first printout
  EXPECT_FALSE(platform::PrinterReady(2));
  EXPECT_TRUE(platform::PdfFileFor(2).empty());
  const std::string first = platform::PdfFileFor(1), second = platform::PdfFileFor(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.rfind(dir_.File("Printouts/printout-"), 0), 0u) << first;
  EXPECT_NE(first, second);  // two printouts in one second get two files
  EXPECT_TRUE(fs::exists(second));
  // An empty rendering is no printout; a folder removed in the middle fails it.
  EXPECT_NE(platform::DeliverPdf(1, first), 0);
  WriteFileText(first, "%PDF-1.5\n");
  EXPECT_EQ(platform::DeliverPdf(1, first), 0);
  fs::remove_all(dir_.File("Printouts"));
  EXPECT_NE(platform::DeliverPdf(1, second), 0);
}

}  // namespace
