// What the real binary's saves leave on disk: nothing of a save that was killed on the way,
// no temporary file of an earlier run after the next start, and no mode changed through a
// link or on a directory in a file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessRun;
using testing_support::ReadFileText;
using testing_support::RunHeadless;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::TestHome;
using testing_support::WriteFileText;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(Saves, ASaveKilledOnTheWayLeavesNoFileBehind) {
  // The batch command builds the missing statistics cache (8,844 bytes) and saves it; a
  // limit of 512 bytes a file kills it (SIGXFSZ) in the middle of that save.
  TestHome home;
  home.WriteDraws({{{1, 2, 3, 4, 5, 6}, 1, 1, 30}});
  const int status = Shell("ulimit -f 1; exec '" + std::string(QUINTARA_BINARY) +
                           "' process --home '" + home.path() + "' TEST >/dev/null 2>&1");
  ASSERT_NE(status, 0);
  EXPECT_EQ(Names(home.path()), std::vector<std::string>{"History.SD_"});
}

TEST(Saves, WhatKilledSavesOfEarlierRunsLeftIsRemovedAtStart) {
  TestHome home;
  TempDir elsewhere;
  home.CopyShippedData();
  // The temporary files of saves: the file's name and six letters or digits, or the
  // crash save's name of earlier versions.
  const std::vector<std::string> leftovers = {"DEMO.DF_.a1B2c3",    "UpDate.SD_.ZZ9yx0",
                                              "History.SD_.QWERTY", "DEMO.AN_.abcdef",
                                              "demo.em_.000000",    "DEMO.DF_.crash-save"};
  for (const std::string& name : leftovers) WriteFileText(home.File(name), "torn");
  // Names of other patterns, and what is no regular file, stay.
  const std::vector<std::string> others = {"DEMO.DF_.abc", "DEMO.DF_.abc-ef", "notes.txt.abcdef",
                                           "DEMO.SG_.abcdef", "DEMO.DF_.abcdefg"};
  for (const std::string& name : others) WriteFileText(home.File(name), "the user's");
  fs::create_directory(home.File("DEMO.AN_.folder"));
  WriteFileText(elsewhere.File("target"), "kept");
  fs::create_symlink(elsewhere.File("target"), home.File("DEMO.EM_.linked"));

  const HeadlessRun run = RunHeadless(home.path(), "");
  EXPECT_EQ(run.status, 0) << run.stderrText;
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(home.File(name))) << name;
  for (const std::string& name : others)
    EXPECT_EQ(ReadFileText(home.File(name)), "the user's") << name;
  EXPECT_TRUE(fs::is_directory(home.File("DEMO.AN_.folder")));
  EXPECT_TRUE(fs::is_symlink(home.File("DEMO.EM_.linked")));
  EXPECT_EQ(ReadFileText(elsewhere.File("target")), "kept");
}

// The history and the help are kept read-only between the program's uses of them: only as
// regular files of their own name.
TEST(Saves, TheReadOnlyMarkIsSetOnRegularFilesOnly) {
  struct Case {
    const char* name;
    bool historyLinked;     // History.SD_ a link to the shipped history elsewhere
    const char* directory;  // the name of a directory in the home, or nullptr
    const char* keys;
  };
  const Case cases[] = {
      {"a linked history", true, nullptr, "<F10>"},
      {"a directory for the help, opened with F1", true, "Help.SD_", "<F10><F1>"},
      {"a directory for the history", false, "History.SD_", "<Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHome home, elsewhere;
    elsewhere.CopyShippedData();
    const std::string target = elsewhere.File("History.SD_");
    fs::permissions(target, fs::perms(0644));
    if (c.historyLinked) fs::create_symlink(target, home.File("History.SD_"));
    if (c.directory != nullptr) {
      fs::create_directory(home.File(c.directory));
      fs::permissions(home.File(c.directory), fs::perms(0755));
    }
    RunHeadless(home.path(), c.keys);
    EXPECT_EQ(Mode(target), 0644u);
    if (c.directory != nullptr) {
      EXPECT_EQ(Mode(home.File(c.directory)), 0755u);
    }
  }
}

}  // namespace
