// Reading CSV files (libcsv) in pieces, so that a file of any size is read in bounded
// memory: rows are handed over one by one with the line they start on.
//
// The file's first piece is shown to chooseDelimiter before parsing starts (a UTF-8
// byte-order mark is dropped first). Quoted fields follow the usual rules; line ends may be
// LF, CRLF or CR. A field longer than kMaxCsvField bytes stops the reading (a file of draws
// has none such); a row of more than kMaxCsvFields fields keeps only its first ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t kMaxCsvField = 64 * 1024;
inline constexpr std::size_t kMaxCsvFields = 64;

struct CsvRow {
  const std::vector<std::string>& fields;
  std::uint64_t line;  // 1-based line of the file on which the row starts
  bool truncated;      // the row had more than kMaxCsvFields fields
};

struct CsvReadResult {
  int error = 0;               // DOS error code of opening or reading the file; 0 when read
  bool utf16 = false;          // the file starts with a UTF-16 byte-order mark: not read
  bool fieldTooLong = false;   // reading stopped at a field longer than kMaxCsvField …
  std::uint64_t stopLine = 0;  // … on this line
  std::uint64_t bytes = 0;     // bytes read
};

// utf8Path: the file's name as given (UTF-8); "-" is standard input.
CsvReadResult ReadCsvFile(const std::string& utf8Path,
                          const std::function<char(std::string_view head)>& chooseDelimiter,
                          const std::function<void(const CsvRow&)>& onRow);

}  // namespace platform
