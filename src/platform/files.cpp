#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp737.h"

namespace platform {

namespace {

// The DOS numbers the program's messages are written for.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoMoreFiles = 18;
constexpr int kFileExists = 80;
constexpr int kReadError = 100;
constexpr int kWriteError = 101;

int Fail() {
  return DosError(errno);
}

std::uint8_t FoldCase(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
  if (c >= 0x98 && c <= 0xA8) return static_cast<std::uint8_t>(c - 0x18);  // α..ρ
  if (c == 0xA9 || c == 0xAA) return 0x91;                                 // σ ς
  if (c >= 0xAB && c <= 0xAF) return static_cast<std::uint8_t>(c - 0x19);  // τ..ψ
  switch (c) {
    case 0xE0:
      return 0x97;  // ω
    case 0xE1:
      return 0xEA;  // ά
    case 0xE2:
      return 0xEB;
    case 0xE3:
      return 0xEC;
    case 0xE5:
      return 0xED;
    case 0xE6:
      return 0xEE;
    case 0xE7:
      return 0xEF;
    case 0xE9:
      return 0xF0;
    case 0xE4:
      return 0xF4;  // ϊ
    case 0xE8:
      return 0xF5;  // ϋ
    default:
      return c;
  }
}

bool EndsWithFolded(std::string_view name, std::string_view suffix) {
  if (suffix.size() > name.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (FoldCase(static_cast<std::uint8_t>(tail[i])) !=
        FoldCase(static_cast<std::uint8_t>(suffix[i])))
      return false;
  return true;
}

int ModeFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::ReadWrite:
      return O_RDWR;
    case OpenMode::Write:
      return O_WRONLY;
  }
  return O_RDONLY;
}

// New files get what the user's umask allows, like any file the user creates.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int DosError(int e) {
  switch (e) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EINVAL:
      return 12;
    case EXDEV:
      return 17;
    case EROFS:
      return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kWriteError;
    case ENXIO:
    case ENODEV:
      return 152;
    case EIO:
    default:
      return kReadError;
  }
}

std::string DiskPath(std::string_view cp737Path) {
  std::string path(cp737Path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return Cp737ToUtf8(path);
}

int OpenFile(FileHandle& f, std::string_view path, OpenMode mode) {
  f.fd = -1;
  int fd = ::open(DiskPath(path).c_str(), ModeFor(mode) | O_CLOEXEC);
  if (fd < 0) return Fail();
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  f.fd = fd;
  return 0;
}

int CreateFile(FileHandle& f, std::string_view path) {
  f.fd = -1;
  int fd = ::open(DiskPath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail();
  f.fd = fd;
  return 0;
}

int ReadSome(FileHandle& f, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(buffer);
  while (got < n) {
    ssize_t r = ::read(f.fd, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return 0;
}

int ReadBytes(FileHandle& f, void* buffer, std::size_t n) {
  std::size_t got = 0;
  int rc = ReadSome(f, buffer, n, got);
  if (rc != 0) return rc;
  return got == n ? 0 : kReadError;
}

int WriteBytes(FileHandle& f, const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(f.fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    if (w == 0) return kWriteError;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

int SeekTo(FileHandle& f, std::uint64_t offset) {
  if (::lseek(f.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail();
  return 0;
}

int FileSize(FileHandle& f, std::uint64_t& size) {
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return Fail();
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int FlushFile(FileHandle& f) {
  if (::fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS) return Fail();
  return 0;
}

int CloseFile(FileHandle& f) {
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return Fail();
  return 0;
}

int DeleteFile(std::string_view path) {
  if (::unlink(DiskPath(path).c_str()) != 0) return Fail();
  return 0;
}

int RenameFile(std::string_view from, std::string_view to) {
  if (::rename(DiskPath(from).c_str(), DiskPath(to).c_str()) != 0) return Fail();
  return 0;
}

bool FileExists(std::string_view path) {
  struct stat st {};
  return ::stat(DiskPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int FileSizeOf(std::string_view path, std::uint64_t& size) {
  struct stat st {};
  if (::stat(DiskPath(path).c_str(), &st) != 0) return Fail();
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int ModifiedTime(std::string_view path, std::int64_t& nanoseconds) {
  struct stat st {};
  if (::stat(DiskPath(path).c_str(), &st) != 0) return Fail();
  nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return 0;
}

int RenameNoReplace(std::string_view from, std::string_view to) {
  const std::string source = DiskPath(from), target = DiskPath(to);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return Fail();
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno == EEXIST) return kFileExists;
  if (errno != EINVAL && errno != ENOSYS) return Fail();
  // A file system without the flag: a hard link cannot replace a name either.
  if (::link(source.c_str(), target.c_str()) != 0) return errno == EEXIST ? kFileExists : Fail();
  if (::unlink(source.c_str()) != 0) {
    const int rc = Fail();
    ::unlink(target.c_str());
    return rc;
  }
  return 0;
}

int SetReadOnly(std::string_view path, bool readOnly) {
  std::string disk = DiskPath(path);
  struct stat st {};
  if (::stat(disk.c_str(), &st) != 0) return Fail();
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (::chmod(disk.c_str(), mode) != 0) return Fail();
  return 0;
}

int IsReadOnly(std::string_view path, bool& readOnly) {
  struct stat st {};
  if (::stat(DiskPath(path).c_str(), &st) != 0) return Fail();
  readOnly = (st.st_mode & S_IWUSR) == 0;
  return 0;
}

int SaveWholeFile(std::string_view path, const void* data, std::size_t n) {
  std::string disk = DiskPath(path);
  struct stat st {};
  if (::stat(disk.c_str(), &st) == 0) {
    // A read-only file stays as it is, as DOS would refuse to write it.
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return kAccessDenied;
  }
  std::string temp = disk + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail();
  FileHandle f{fd};
  int rc = WriteBytes(f, data, n);
  if (rc == 0 && ::fchmod(fd, NewFileMode()) != 0) rc = Fail();
  if (rc == 0 && ::fsync(fd) != 0) rc = Fail();
  if (::close(fd) != 0 && rc == 0) rc = Fail();
  if (rc == 0 && ::rename(temp.c_str(), disk.c_str()) != 0) rc = Fail();
  if (rc != 0) {
    ::unlink(temp.c_str());
    return rc;
  }
  // The rename itself reaches the disk with the directory.
  std::string dir = disk.substr(0, disk.find_last_of('/') + 1);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

int SaveWholeFileFromSignal(const char* utf8Path, const void* data, std::size_t n) {
  char temp[4096];
  std::size_t len = 0;
  while (utf8Path[len] != 0) ++len;
  static const char kSuffix[] = ".crash-save";
  if (len + sizeof kSuffix > sizeof temp) return kPathNotFound;
  for (std::size_t i = 0; i < len; ++i) temp[i] = utf8Path[i];
  for (std::size_t i = 0; i < sizeof kSuffix; ++i) temp[len + i] = kSuffix[i];
  int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return DosError(errno);
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  int rc = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      rc = w < 0 ? DosError(errno) : kWriteError;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  if (rc == 0 && ::fsync(fd) != 0) rc = DosError(errno);
  if (::close(fd) != 0 && rc == 0) rc = DosError(errno);
  if (rc == 0 && ::rename(temp, utf8Path) != 0) rc = DosError(errno);
  if (rc != 0) ::unlink(temp);
  return rc;
}

int LoadWholeFile(std::string_view path, void* data, std::size_t n) {
  FileHandle f;
  int rc = OpenFile(f, path, OpenMode::Read);
  if (rc != 0) return rc;
  std::uint64_t size = 0;
  rc = FileSize(f, size);
  if (rc == 0 && size != n) rc = kReadError;
  if (rc == 0) rc = ReadBytes(f, data, n);
  int closeRc = CloseFile(f);
  return rc != 0 ? rc : closeRc;
}

int FindFiles(std::string_view dir, std::string_view suffix, std::vector<std::string>& names) {
  names.clear();
  std::string disk = DiskPath(dir);
  if (disk.empty()) disk = "./";
  if (disk.back() != '/') disk += '/';
  DIR* d = ::opendir(disk.c_str());
  if (d == nullptr) return errno == ENOENT ? kPathNotFound : Fail();
  while (dirent* e = ::readdir(d)) {
    std::string full = disk + e->d_name;
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string name = Utf8ToCp737(e->d_name);
    if (EndsWithFolded(name, suffix)) names.push_back(std::move(name));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names.empty() ? kNoMoreFiles : 0;
}

namespace {
bool freeSpaceOverridden = false;
std::int64_t freeSpaceOverride = 0;
}  // namespace

void OverrideFreeDiskSpace(std::int64_t bytes) {
  freeSpaceOverridden = true;
  freeSpaceOverride = bytes;
}

void ClearFreeDiskSpaceOverride() {
  freeSpaceOverridden = false;
}

std::int64_t FreeDiskSpace(std::string_view path) {
  if (freeSpaceOverridden) return freeSpaceOverride;
  std::string disk = DiskPath(path);
  struct statvfs vfs {};
  if (::statvfs(disk.empty() ? "." : disk.c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::string CurrentDir() {
  std::string buffer(4096, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(std::strlen(buffer.c_str()));
  std::string dir = Utf8ToCp737(buffer);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

int ChangeDir(std::string_view path) {
  std::string disk = DiskPath(path);
  if (disk.empty()) return kPathNotFound;
  if (::chdir(disk.c_str()) != 0) return errno == ENOENT ? kPathNotFound : Fail();
  return 0;
}

int MakeDir(std::string_view path) {
  if (::mkdir(DiskPath(path).c_str(), 0777) != 0) return errno == ENOENT ? kPathNotFound : Fail();
  return 0;
}

bool DirectoryExists(std::string_view path) {
  struct stat st {};
  std::string disk = DiskPath(path);
  return !disk.empty() && ::stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
