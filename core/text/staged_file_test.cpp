#include "core/text/staged_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// A process killed between naming its temporary file and the rename leaves
// the file behind; the next process that writes into the folder removes it,
// but never the file of a process that still runs, nor one of another host.
TEST(StagedFile, TemporariesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const std::string path = dir.file("day.txt");
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(ended, waitpid(ended, &status, 0));
  const pid_t running = getppid();
  const std::string ofEnded = temporaryPathOf(path, ended, 0);
  const std::string ofEndedOtherTarget =
      temporaryPathOf(dir.file("Map_1_2021-03-01.html"), ended, 3);
  const std::string ofRunning = temporaryPathOf(path, running, 0);
  const std::string otherHost = path + ".tmp.other-host." + std::to_string(ended) + "-0";
  const std::string notOurs = path + ".tmp.notes";
  for (const std::string& file : {ofEnded, ofEndedOtherTarget, ofRunning, otherHost, notOurs}) {
    writeFile(file, "left");
  }
  StagedFile file(path);
  file.append("new");
  file.commit();
  EXPECT_EQ("new", readFile(path));
  const auto name = [&](const std::string& file) { return file.substr(dir.path().size()); };
  std::vector<std::string> expected = {"day.txt", name(ofRunning), name(otherHost), name(notOurs)};
  std::vector<std::string> found = names(dir.path());
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(expected, found);
}

TEST(StagedFile, TemporaryNamesCarryHostAndProcess) {
  const std::string name = temporaryPathOf("/data/m/E1_GPS.csv", 4321, 2);
  EXPECT_TRUE(name.starts_with("/data/m/E1_GPS.csv.tmp.")) << name;
  EXPECT_TRUE(name.ends_with(".4321-2")) << name;
  EXPECT_EQ(std::string::npos, name.find('/', std::string("/data/m/").size())) << name;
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
