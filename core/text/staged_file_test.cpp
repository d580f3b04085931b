#include "core/text/staged_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found.push_back(entry.path().filename().string());
  }
  return found;
}

TEST(StagedFile, ContentOfManyBlocksArrivesWhole) {
  TempDir dir;
  const std::string path = dir.file("big.csv");
  writeFile(path, "earlier");
  std::string expected;
  {
    StagedFile file(path);
    for (int i = 0; i < 200000; ++i) {
      const std::string line = "row " + std::to_string(i) + "\r\n";
      expected += line;
      if (i % 2 == 0) {
        file.append(line);
      } else {
        file.buffer() += line;
        file.appended();
      }
    }
    EXPECT_EQ("earlier", readFile(path));  // nothing visible before commit
    file.commit();
  }
  ASSERT_GT(expected.size(), 2u << 20);  // more than two blocks
  EXPECT_EQ(expected, readFile(path));
  EXPECT_EQ(std::vector<std::string>{"big.csv"}, names(dir.path()));
}

TEST(StagedFile, WithoutCommitTheEarlierFileStays) {
  TempDir dir;
  const std::string path = dir.file("a.csv");
  writeFile(path, "earlier");
  {
    StagedFile file(path);
    file.append(std::string(3 << 20, 'x'));
  }
  EXPECT_EQ("earlier", readFile(path));
  EXPECT_EQ(std::vector<std::string>{"a.csv"}, names(dir.path()));
}

TEST(StagedFile, MissingFolderFailsAtCommit) {
  TempDir dir;
  const std::string path = dir.file("no/such/folder/a.csv");
  StagedFile file(path);
  file.append("row\r\n");
  expectError([&] { file.commit(); },
              "Cannot create file \"" + path + "\". No such file or directory");
  EXPECT_TRUE(names(dir.path()).empty());
}

TEST(StagedFile, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("kept.txt");
  writeFile(path, "earlier");
  const auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                     std::filesystem::perms::group_read;
  std::filesystem::permissions(path, perms);
  StagedFile file(path);
  file.append("new\r\n");
  file.commit();
  EXPECT_EQ("new\r\n", readFile(path));
  EXPECT_EQ(perms, std::filesystem::status(path).permissions());
  EXPECT_EQ(std::vector<std::string>{"kept.txt"}, names(dir.path()));
}

TEST(StagedFile, KilledWriterLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.file("day.txt");
  writeFile(path, "earlier");
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // writes more than one block, says so, then waits to be killed
    StagedFile file(path);
    file.append(std::string(3 << 20, 'x'));
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ("earlier", readFile(path));
  EXPECT_EQ(std::vector<std::string>{"day.txt"}, names(dir.path()));
}

TEST(StagedFile, LinkAtTheTargetIsReplacedNotFollowed) {
  TempDir dir;
  const std::string outside = dir.file("outside.txt");
  writeFile(outside, "not ours");
  std::filesystem::permissions(outside, std::filesystem::perms::owner_all);
  const std::string path = dir.file("page.html");
  std::filesystem::create_symlink(outside, path);
  StagedFile file(path);
  file.append("page\r\n");
  file.commit();
  EXPECT_EQ("not ours", readFile(outside));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ("page\r\n", readFile(path));
  // The link's target lends the new file none of its permissions.
  EXPECT_NE(std::filesystem::perms::owner_all,
            std::filesystem::status(path).permissions() & std::filesystem::perms::all);
}

}  // namespace
}  // namespace core
