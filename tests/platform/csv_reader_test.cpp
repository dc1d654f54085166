// Reading CSV in pieces: rows, their line numbers under every line end, the byte-order
// marks, quoted fields and the limits that keep memory bounded.
#include "platform/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::TempDir;

struct Read {
  platform::CsvReadResult result;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::uint64_t> lines;
  std::string head;  // what the delimiter was chosen from
};

Read ReadText(const std::string& text, char delimiter = ',') {
  TempDir dir;
  testing_support::WriteFileText(dir.File("f.csv"), text);
  Read r;
  r.result = platform::ReadCsvFile(
      dir.File("f.csv"),
      [&](std::string_view head) {
        r.head = std::string(head.substr(0, 16));
        return delimiter;
      },
      [&](const platform::CsvRow& row) {
        r.rows.push_back(row.fields);
        r.lines.push_back(row.line);
      });
  return r;
}

TEST(CsvReader, RowsAndTheirLinesUnderEveryLineEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint64_t> lines;
  } cases[] = {
      {"LF", "a,b\nc,d\n\ne,f\n", {1, 2, 4}},
      {"CRLF", "a,b\r\nc,d\r\n\r\ne,f\r\n", {1, 2, 4}},
      {"CR", "a,b\rc,d\r\re,f", {1, 2, 4}},
      {"no end at the end", "a,b\nc,d", {1, 2}},
      {"a quoted line end", "\"a\nb\",c\nd,e\n", {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadText(c.text);
    EXPECT_EQ(r.result.error, 0);
    EXPECT_EQ(r.lines, c.lines);
    ASSERT_GE(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[1].size(), 2u);
  }
  const Read quoted = ReadText("\"a,b\",\" c \" , d \n");
  ASSERT_EQ(quoted.rows.size(), 1u);
  EXPECT_EQ(quoted.rows[0], (std::vector<std::string>{"a,b", " c ", "d"}));
}

TEST(CsvReader, ByteOrderMarksAndDelimiter) {
  const Read bom = ReadText(
      "\xEF\xBB\xBF"
      "date;n1\n1;2\n",
      ';');
  EXPECT_EQ(bom.head.substr(0, 4), "date");  // the mark is dropped before anything sees it
  ASSERT_EQ(bom.rows.size(), 2u);
  EXPECT_EQ(bom.rows[0][0], "date");
  EXPECT_EQ(bom.rows[1], (std::vector<std::string>{"1", "2"}));
  const Read tabs = ReadText("a\t b\t\n", '\t');
  ASSERT_EQ(tabs.rows.size(), 1u);
  EXPECT_EQ(tabs.rows[0], (std::vector<std::string>{"a", "b", ""}));
  for (const char* mark : {"\xFF\xFE", "\xFE\xFF"}) {
    const Read utf16 = ReadText(std::string(mark) + "d\0a\0t\0e\0", ',');
    EXPECT_TRUE(utf16.result.utf16);
    EXPECT_TRUE(utf16.rows.empty());
  }
}

TEST(CsvReader, LimitsKeepMemoryBounded) {
  // A field longer than the limit stops the reading on its line.
  std::string text = "a,b\nc,d\n" + std::string(platform::kMaxCsvField + 1000, 'x') + "\ne,f\n";
  Read r = ReadText(text);
  EXPECT_TRUE(r.result.fieldTooLong);
  EXPECT_EQ(r.result.stopLine, 3u);
  EXPECT_EQ(r.rows.size(), 2u);
  // A row of many fields keeps the first ones and says it lost the rest.
  TempDir dir;
  testing_support::WriteFileText(dir.File("wide.csv"), std::string(1000, ',') + "\n1,2\n");
  std::vector<std::size_t> sizes;
  std::vector<bool> truncated;
  platform::ReadCsvFile(
      dir.File("wide.csv"), [](std::string_view) { return ','; },
      [&](const platform::CsvRow& row) {
        sizes.push_back(row.fields.size());
        truncated.push_back(row.truncated);
      });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{platform::kMaxCsvFields, 2}));
  EXPECT_EQ(truncated, (std::vector<bool>{true, false}));
  // A file that is not there, and a directory.
  EXPECT_EQ(ReadText("").result.error, 0);
  auto none = platform::ReadCsvFile(
      dir.File("none.csv"), [](std::string_view) { return ','; }, [](const platform::CsvRow&) {});
  EXPECT_EQ(none.error, 2);
  auto directory = platform::ReadCsvFile(
      dir.path(), [](std::string_view) { return ','; }, [](const platform::CsvRow&) {});
  EXPECT_NE(directory.error, 0);
}

}  // namespace
