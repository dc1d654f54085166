#include "platform/csv_reader.h"

#include <csv.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace platform {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

// libcsv grows its field buffer with this; refusing past the limit stops a file without
// line ends (a binary file, a file of one endless line) from filling memory.
void* LimitedRealloc(void* p, std::size_t n) {
  if (n > kMaxCsvField + 256) return nullptr;
  return std::realloc(p, n);
}

struct ParseState {
  const std::function<void(const CsvRow&)>* onRow;
  std::vector<std::string> fields;
  std::uint64_t line = 1;     // the line the parser has reached
  std::uint64_t rowLine = 0;  // the line the current row started on; 0: no row begun
  bool truncated = false;
  bool afterCarriageReturn = false;
};

void OnField(void* data, std::size_t len, void* user) {
  auto& s = *static_cast<ParseState*>(user);
  if (s.rowLine == 0) s.rowLine = s.line;
  s.afterCarriageReturn = false;
  const char* text = static_cast<const char*>(data);
  // A quoted field may hold line ends.
  if (text != nullptr)
    for (std::size_t i = 0; i < len; ++i)
      if (text[i] == '\n') ++s.line;
  if (s.fields.size() < kMaxCsvFields)
    s.fields.emplace_back(text == nullptr ? "" : std::string(text, len));
  else
    s.truncated = true;
}

// Called at the end of a row and, with CSV_REPALL_NL, for every further line end.
void OnRowEnd(int c, void* user) {
  auto& s = *static_cast<ParseState*>(user);
  if (s.rowLine != 0) {
    (*s.onRow)(CsvRow{s.fields, s.rowLine, s.truncated});
    s.fields.clear();
    s.rowLine = 0;
    s.truncated = false;
  }
  if (c == CSV_CR) {
    ++s.line;
    s.afterCarriageReturn = true;
  } else if (c == CSV_LF) {
    if (!s.afterCarriageReturn) ++s.line;
    s.afterCarriageReturn = false;
  }
}

int ReadPiece(int fd, char* buffer, std::size_t n, std::size_t& got) {
  for (;;) {
    ssize_t r = ::read(fd, buffer, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return DosError(errno);
    got = static_cast<std::size_t>(r);
    return 0;
  }
}

// Only the blank is trimmed: a tab may be the delimiter.
int IsBlank(unsigned char c) {
  return c == ' ';
}

}  // namespace

CsvReadResult ReadCsvFile(const std::string& utf8Path,
                          const std::function<char(std::string_view head)>& chooseDelimiter,
                          const std::function<void(const CsvRow&)>& onRow) {
  CsvReadResult result;
  const bool standardInput = utf8Path == "-";
  int fd = standardInput ? 0 : ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = DosError(errno);
    return result;
  }
  struct Closer {
    int fd;
    bool own;
    ~Closer() {
      if (own) ::close(fd);
    }
  } closer{fd, !standardInput};

  std::vector<char> buffer(kPiece);
  std::size_t got = 0;
  // The first piece, whole where the file allows, for the byte-order mark and the
  // delimiter.
  std::size_t filled = 0;
  do {
    if ((result.error = ReadPiece(fd, buffer.data() + filled, kPiece - filled, got)) != 0)
      return result;
    filled += got;
  } while (got > 0 && filled < kPiece);
  result.bytes = filled;
  std::string_view head(buffer.data(), filled);
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
    result.utf16 = true;
    return result;
  }
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);

  csv_parser parser;
  if (csv_init(&parser, CSV_REPALL_NL | CSV_APPEND_NULL) != 0) {
    result.error = 8;
    return result;
  }
  csv_set_realloc_func(&parser, LimitedRealloc);
  csv_set_space_func(&parser, IsBlank);
  csv_set_delim(&parser, static_cast<unsigned char>(chooseDelimiter(head)));
  ParseState state;
  state.onRow = &onRow;

  auto feed = [&](const char* data, std::size_t n) {
    if (csv_parse(&parser, data, n, OnField, OnRowEnd, &state) == n) return true;
    // Only a field too large for the limited buffer stops libcsv outside strict mode.
    result.fieldTooLong = true;
    result.stopLine = state.rowLine != 0 ? state.rowLine : state.line;
    return false;
  };
  bool going = feed(head.data(), head.size());
  while (going && got > 0) {
    if ((result.error = ReadPiece(fd, buffer.data(), kPiece, got)) != 0) break;
    result.bytes += got;
    if (got > 0) going = feed(buffer.data(), got);
  }
  if (going && result.error == 0) csv_fini(&parser, OnField, OnRowEnd, &state);
  csv_free(&parser);
  return result;
}

}  // namespace platform
