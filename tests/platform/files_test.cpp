#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/cp737.h"
#include "test_support.h"

namespace {

using testing_support::ReadFileText;
using testing_support::TempDir;
using testing_support::WriteFileText;

TEST(DosError, MapsPosixErrors) {
  struct Case {
    int errnoValue, dos;
  };
  const Case cases[] = {{0, 0},        {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5},   {EPERM, 5},
                        {EBADF, 6},    {ENOMEM, 8}, {EROFS, 150}, {ENOSPC, 101}, {EIO, 100},
                        {EDQUOT, 101}, {EISDIR, 5}, {EMFILE, 4}};
  for (const Case& c : cases) EXPECT_EQ(platform::DosError(c.errnoValue), c.dos) << c.errnoValue;
}

TEST(Files, OpenErrorsAreDosNumbers) {
  TempDir dir;
  platform::FileHandle f;
  EXPECT_EQ(platform::OpenFile(f, dir.path() + "missing.DF_", platform::OpenMode::Read), 2);
  EXPECT_EQ(platform::OpenFile(f, dir.path() + "no/such.DF_", platform::OpenMode::Read), 2);
  WriteFileText(dir.File("plain"), "x");
  EXPECT_EQ(platform::OpenFile(f, dir.path() + "plain/x", platform::OpenMode::Read), 3);
  EXPECT_EQ(platform::OpenFile(f, dir.path(), platform::OpenMode::Read), 5);  // a directory
  EXPECT_FALSE(f.IsOpen());
}

TEST(Files, ShortReadIsError100) {
  TempDir dir;
  WriteFileText(dir.File("five"), "12345");
  platform::FileHandle f;
  ASSERT_EQ(platform::OpenFile(f, dir.path() + "five", platform::OpenMode::Read), 0);
  char buffer[9];
  EXPECT_EQ(platform::ReadBytes(f, buffer, 3), 0);
  EXPECT_EQ(platform::ReadBytes(f, buffer, 3), 100);
  std::size_t got = 0;
  ASSERT_EQ(platform::SeekTo(f, 1), 0);
  EXPECT_EQ(platform::ReadSome(f, buffer, 9, got), 0);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(platform::CloseFile(f), 0);
}

TEST(Files, WholeFileSaveReplacesAndLoadChecksTheSize) {
  TempDir dir;
  const std::string path = dir.path() + "NONAME.DF_";
  const char first[4] = {1, 2, 3, 4}, second[4] = {9, 8, 7, 6};
  ASSERT_EQ(platform::SaveWholeFile(path, first, 4), 0);
  ASSERT_EQ(platform::SaveWholeFile(path, second, 4), 0);
  char back[4] = {};
  EXPECT_EQ(platform::LoadWholeFile(path, back, 4), 0);
  EXPECT_EQ(std::string(back, 4), std::string(second, 4));
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);

  char bigger[5] = {};
  EXPECT_EQ(platform::LoadWholeFile(path, bigger, 5), 100);
  EXPECT_EQ(platform::LoadWholeFile(path, back, 3), 100);
  EXPECT_EQ(platform::LoadWholeFile(dir.path() + "other.DF_", back, 4), 2);
  EXPECT_EQ(platform::SaveWholeFile(dir.path() + "no/dir.DF_", first, 4), 2);
}

TEST(Files, ReadOnlyIsTheWritePermission) {
  TempDir dir;
  const std::string path = dir.path() + "History.SD_";
  WriteFileText(path, "draws");
  bool ro = true;
  ASSERT_EQ(platform::IsReadOnly(path, ro), 0);
  EXPECT_FALSE(ro);
  ASSERT_EQ(platform::SetReadOnly(path, true), 0);
  ASSERT_EQ(platform::IsReadOnly(path, ro), 0);
  EXPECT_TRUE(ro);
  // A read-only file is not replaced by a whole-file save.
  EXPECT_EQ(platform::SaveWholeFile(path, "new", 3), 5);
  EXPECT_EQ(ReadFileText(path), "draws");
  ASSERT_EQ(platform::SetReadOnly(path, false), 0);
  ASSERT_EQ(platform::IsReadOnly(path, ro), 0);
  EXPECT_FALSE(ro);
}

TEST(Files, GreekNamesAreUtf8OnDiskAndFoundInAnyCase) {
  TempDir dir;
  const std::string name = std::string("ΣΥΣΤΗΜΑ"_cp) + ".DF_";
  ASSERT_EQ(platform::SaveWholeFile(dir.path() + name, "x", 1), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "ΣΥΣΤΗΜΑ.DF_"));
  WriteFileText(dir.File("lower.df_"), "y");
  WriteFileText(dir.File("other.SG_"), "z");
  std::filesystem::create_directory(dir.path() + "dir.DF_");
  std::vector<std::string> names;
  ASSERT_EQ(platform::FindFiles(dir.path(), ".DF_", names), 0);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "lower.df_");
  EXPECT_EQ(names[1], name);
  EXPECT_EQ(platform::FindFiles(dir.path(), ".EM_", names), 18);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(platform::FindFiles(dir.path() + "none/", ".DF_", names), 3);
}

TEST(Files, DirectoriesEndWithSlash) {
  TempDir dir;
  const std::string before = platform::CurrentDir();
  const std::string sub = dir.path() + std::string("Φάκελος"_cp);
  ASSERT_EQ(platform::MakeDir(sub), 0);
  EXPECT_TRUE(platform::DirectoryExists(sub));
  ASSERT_EQ(platform::ChangeDir(sub), 0);
  EXPECT_EQ(platform::CurrentDir(),
            std::string(std::filesystem::canonical(dir.path()).string() + "/") +
                std::string("Φάκελος"_cp) + "/");
  EXPECT_GT(platform::FreeDiskSpace(platform::CurrentDir()), 0);
  ASSERT_EQ(platform::ChangeDir(before), 0);
  EXPECT_EQ(platform::ChangeDir(dir.path() + "nowhere"), 3);
}

}  // namespace
