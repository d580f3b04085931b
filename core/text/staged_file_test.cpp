#include "core/text/staged_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace core
