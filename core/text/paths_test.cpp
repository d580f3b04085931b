/*
 * Tests the path helpers: folder splitting, trimming the last four UTF-16 units, turning list
 * names into paths, the order in which the program folder is resolved, and file existence. The
 * program folder is process-wide state, so ProgramFolder saves it first and restores it at the
 * end.
 */
#include "core/text/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/testing.h"

namespace core {
namespace {

TEST(Paths, FolderOf) {
  EXPECT_EQ("/data/2021/", folderOf("/data/2021/A123.csv"));
  EXPECT_EQ("/", folderOf("/A123.csv"));
  EXPECT_EQ("", folderOf("A123.csv"));
  EXPECT_EQ("", folderOf("C:\\data\\A123.csv"));  // only '/' separates
  EXPECT_EQ("/data/", folderOf("/data/"));
}

TEST(Paths, WithoutLastFourCharacters) {
  struct Case {
    const char* name;
    const char* path;
    const char* base;
  };
  // A four-byte UTF-8 character (lead byte F0 or above) counts as two units, so in "ab😀.c" the
  // ".c" plus the emoji make four units, leaving "ab".
  const Case cases[] = {
      {"log", "/data/A123.csv", "/data/A123"},
      {"five characters", "a.csv", "a"},
      {"four characters", ".csv", ""},
      {"shorter", "ab", ""},
      {"empty", "", ""},
      {"Korean counts one unit each", "/d/\xEC\x84\x9C\xEC\x9A\xB8.txt",
       "/d/\xEC\x84\x9C\xEC\x9A\xB8"},
      {"Korean extension", "ab\xEC\x84\x9C\xEC\x84\x9C\xEC\x84\x9C\xEC\x84\x9C", "ab"},
      {"emoji counts two units", "ab\xF0\x9F\x98\x80.c", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.base, withoutLastFourCharacters(c.path));
  }
}

TEST(Paths, ListNameToPath) {
  EXPECT_EQ("D:/Data/2021_03/A123", listNameToPath("D:\\Data\\2021_03\\A123"));
  EXPECT_EQ("A123", listNameToPath("A123"));
}

TEST(Paths, ProgramFolder) {
  const std::string saved = programFolder();
  initProgramFolder("/opt/voltaryn");
  EXPECT_EQ("/opt/voltaryn/", programFolder());
  setProgramFolder("/srv/v/");
  EXPECT_EQ("/srv/v/", programFolder());

  // The environment variable stays set until the unsetenv below, so the next three calls run with
  // it present; a non-empty `home` still wins.
  setenv("VOLTARYN_HOME", "/home/fleet", 1);
  initProgramFolder("");
  EXPECT_EQ("/home/fleet/", programFolder());
  initProgramFolder("/given");
  EXPECT_EQ("/given/", programFolder());
  initProgramFolder("relative/home");
  EXPECT_EQ(std::filesystem::current_path().string() + "/relative/home/", programFolder());

  unsetenv("VOLTARYN_HOME");
  // With no `home` and no VOLTARYN_HOME, the folder comes from /proc/self/exe, which is why the
  // test binary is found there.
  initProgramFolder("");
  const std::string folder = programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ('/', folder.back());
  EXPECT_TRUE(fileExists(folder + "core_tests"));  // this test's executable
  setProgramFolder(saved);
}

TEST(Paths, FileExists) {
  testing_util::TempDir dir;
  testing_util::writeFile(dir.file("a.txt"), "x");
  EXPECT_TRUE(fileExists(dir.file("a.txt")));
  EXPECT_FALSE(fileExists(dir.file("b.txt")));
  // A folder exists but is rejected by the S_ISDIR check.
  EXPECT_FALSE(fileExists(dir.path()));
  EXPECT_FALSE(fileExists(dir.file("missing/a.txt")));
}

}  // namespace
}  // namespace core
