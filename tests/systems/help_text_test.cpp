// The shipped help text (data/help.txt) as the viewer pages through it: every section starts
// on a page of its own, under a heading that names its page, and the contents on page 1 send
// the reader to the right page. The converter already refuses characters and lengths the
// file cannot hold; these tests check what it cannot see.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/cp737.h"
#include "systems/help_viewer.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using systems::kHelpRecordSize;
using systems::kHelpRows;

// The help lines as the viewer draws them: colour bytes and the other blank bytes shown as
// blanks, the rest converted to UTF-8.
std::vector<std::string> ShippedHelpLines() {
  const std::string source =
      testing_support::ReadFileText(std::string(QUINTARA_SOURCE_DIR) + "/data/help.txt");
  std::string records, error;
  EXPECT_TRUE(systems::BuildHelpRecords(source, records, error)) << error;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at + kHelpRecordSize <= records.size(); at += kHelpRecordSize) {
    std::string bytes = records.substr(at + 1, static_cast<unsigned char>(records[at]));
    for (char& c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b == 240 || (b >= 244 && b <= 248) || b == 252 || b == 253 || b == 254) c = ' ';
    }
    lines.push_back(platform::Cp737ToUtf8(bytes));
  }
  return lines;
}

std::size_t ByteLength(const std::string& utf8) {
  return platform::Utf8ToCp737(utf8).size();
}

// "12" from a heading " 12. ΜΕΝΟΥ ... σελ. 19", -1 when the line is not a heading of page
// `page`.
int SectionOfHeading(const std::string& line, int page) {
  static const std::regex heading(R"(^ *(\d+)\. .*\S +σελ\. (\d+)$)");
  std::smatch m;
  if (!std::regex_match(line, m, heading) || std::stoi(m[2]) != page) return -1;
  return std::stoi(m[1]);
}

struct ContentsEntry {
  int section, page;
  std::string title;
};

// The contents of page 1: "  1. Τι είναι ένα σύστημα .....  2   12. Μενού ... 19".
std::vector<ContentsEntry> Contents(const std::vector<std::string>& lines) {
  static const std::regex entry(R"((\d+)\. (\S.*?) \.{2,} +(\d+))");
  std::vector<ContentsEntry> out;
  for (int i = 2; i < kHelpRows && i < static_cast<int>(lines.size()); ++i)
    for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), entry), end; it != end; ++it)
      out.push_back({std::stoi((*it)[1]), std::stoi((*it)[3]), (*it)[2]});
  // Two columns: the entries come in reading order, not in section order.
  std::sort(out.begin(), out.end(),
            [](const ContentsEntry& a, const ContentsEntry& b) { return a.section < b.section; });
  return out;
}

TEST(ShippedHelp, EveryPageStartsWithItsHeadingAndTheContentsPointToThem) {
  const std::vector<std::string> lines = ShippedHelpLines();
  ASSERT_FALSE(lines.empty());
  // Whole pages only, so that PgDn always lands on a heading and the last page is full.
  ASSERT_EQ(lines.size() % kHelpRows, 0u) << lines.size() << " lines";
  const int pages = static_cast<int>(lines.size()) / kHelpRows;

  std::vector<int> sectionOfPage(pages + 1, -1);
  EXPECT_NE(lines[0].find("σελ. 1"), std::string::npos) << lines[0];
  for (int page = 2; page <= pages; ++page) {
    const std::string& top = lines[(page - 1) * kHelpRows];
    sectionOfPage[page] = SectionOfHeading(top, page);
    EXPECT_GE(sectionOfPage[page], 1) << "page " << page << " starts with: " << top;
    EXPECT_NE(lines[(page - 1) * kHelpRows + 1].find("═══"), std::string::npos)
        << "page " << page << " has no rule under its heading";
  }

  const std::vector<ContentsEntry> contents = Contents(lines);
  ASSERT_FALSE(contents.empty());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const ContentsEntry& e = contents[i];
    SCOPED_TRACE(std::to_string(e.section) + ". " + e.title);
    EXPECT_EQ(e.section, static_cast<int>(i) + 1);  // numbered in order, none missing
    ASSERT_GE(e.page, 2);
    ASSERT_LE(e.page, pages);
    EXPECT_EQ(sectionOfPage[e.page], e.section);
    EXPECT_NE(sectionOfPage[e.page - 1], e.section) << "the section starts before its page";
  }
  // Every page belongs to a section of the contents.
  for (int page = 2; page <= pages; ++page)
    EXPECT_LE(sectionOfPage[page], static_cast<int>(contents.size())) << "page " << page;
}

TEST(ShippedHelp, NoLineReachesPastTheColumnsTheViewerClears) {
  // After a shorter line the viewer blanks only up to column 73, that is 71 bytes of text;
  // a longer line would leave its tail on the screen when the next page is drawn.
  const std::vector<std::string> lines = ShippedHelpLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_LE(ByteLength(lines[i]), 71u) << "help line " << i + 1 << ": " << lines[i];
}

TEST(ShippedHelp, PagingInTheProgramReachesEachSectionOnItsPage) {
  const std::vector<std::string> lines = ShippedHelpLines();
  const std::vector<ContentsEntry> contents = Contents(lines);
  ASSERT_FALSE(contents.empty());
  testing_support::TempDir home;
  for (const char* name : {"History.SD_", "Help.SD_"})
    fs::copy_file(std::string(QUINTARA_BUILD_DIR) + "/share/quintara/" + name, home.File(name));
  for (const ContentsEntry& e : contents) {
    SCOPED_TRACE(std::to_string(e.section) + ". " + e.title);
    std::string keys = "<Esc><F1>";  // Esc ends the about box; the bar ignores it
    for (int i = 1; i < e.page; ++i) keys += "<PgDn>";
    const auto run = testing_support::RunHeadless(home.path(), keys);
    ASSERT_EQ(run.screen.size(), 25u);
    const std::string& heading = lines[(e.page - 1) * kHelpRows];
    EXPECT_NE(run.screen[1].find(heading), std::string::npos)
        << "row 2 shows: " << run.screen[1] << "\nexpected: " << heading;
  }
}

}  // namespace
