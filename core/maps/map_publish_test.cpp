#include "core/maps/map_publish.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "tests/testing.h"

namespace core {
namespace {

namespace fs = std::filesystem;

using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(MapPublish, MonthOfPageName) {
  EXPECT_EQ("2021-01", mapPageMonth("Map_957.0236_2021-01-05.html"));
  EXPECT_EQ("2021-12", mapPageMonth("Map_a_b_2021-12-31.html"));
  for (const char* name : {"Map_2021-01-05.html", "Map_957.0236_2021-1-05.html",
                           "Map_957.0236_2021-01-05.htm", "map_957.0236_2021-01-05.html",
                           "Map_957.0236_2021x01-05.html", "Map_957.0236-2021-01-05.html"}) {
    SCOPED_TRACE(name);
    expectError([&] { mapPageMonth(name); }, std::string("Not a map page name: ") + name);
  }
}

TEST(MapPublish, CopiesPagesIntoMonthFolders) {
  TempDir dir;
  fs::create_directories(dir.file("data/Idata_1/sub"));
  writeFile(dir.file("data/Idata_1/Map_957.0236_2021-01-05.html"), "a");
  writeFile(dir.file("data/Idata_1/sub/Map_212.0012_2021-03-01.html"), "b");
  writeFile(dir.file("data/Idata_1/A123_Out.txt"), "not a page");
  std::string root = dir.file("data/www");
  EXPECT_EQ(2u, publishMapPages(dir.file("data"), root).published);
  EXPECT_EQ("a", readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  EXPECT_EQ("b", readFile(root + "/Map/2021-03/Map_212.0012_2021-03-01.html"));
  // Published pages below the source folder are not taken again.
  writeFile(dir.file("data/Idata_1/Map_957.0236_2021-01-05.html"), "new");
  const PublishResult again = publishMapPages(dir.file("data"), root);
  EXPECT_EQ(2u, again.published);
  EXPECT_TRUE(again.skipped.empty());
  EXPECT_EQ("new", readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  EXPECT_EQ(std::vector<std::string>{"Map_957.0236_2021-01-05.html"},
            namesIn(root + "/Map/2021-01"));  // no temporary file left
  expectError([&] { publishMapPages(dir.file("nothing"), root); },
              "Folder not found: " + dir.file("nothing"));
}

// Every good page is published; each file that is not is reported.
TEST(MapPublish, SkipsAndReportsWhatIsNotAPage) {
  TempDir dir;
  const std::string data = dir.file("data/");
  fs::create_directories(data + "Map_folder_2021-01-05.html");
  writeFile(dir.file("secret.txt"), "secret");
  writeFile(data + "Map_957.0236_2021-01-05.html", "good");
  writeFile(data + "Map_bad.html", "c");
  writeFile(data + "Map__2021-01-06.html", "no car");
  fs::create_symlink(dir.file("secret.txt"), data + "Map_111.0001_2021-01-07.html");
  const std::string root = dir.file("www");
  const PublishResult result = publishMapPages(data, root);
  EXPECT_EQ(1u, result.published);
  EXPECT_EQ("good", readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  const std::vector<std::string> skipped = {
      data + "Map_111.0001_2021-01-07.html: a symbolic link",
      data + "Map__2021-01-06.html: no car number",
      data + "Map_bad.html: not a map page name",
  };
  EXPECT_EQ(skipped, result.skipped);
  EXPECT_EQ(std::vector<std::string>{"Map_957.0236_2021-01-05.html"},
            namesIn(root + "/Map/2021-01"));
}

TEST(MapPublish, LinksBelowTheMapRootAreNotWrittenThrough) {
  TempDir dir;
  const std::string data = dir.file("data/");
  fs::create_directories(data);
  writeFile(data + "Map_957.0236_2021-01-05.html", "page");
  writeFile(data + "Map_957.0236_2021-02-05.html", "page 2");
  writeFile(dir.file("victim.txt"), "victim");
  fs::create_directories(dir.file("elsewhere"));
  const std::string root = dir.file("www");
  fs::create_directories(root + "/Map/2021-01");
  fs::create_symlink(dir.file("victim.txt"), root + "/Map/2021-01/Map_957.0236_2021-01-05.html");
  fs::create_symlink(dir.file("elsewhere"), root + "/Map/2021-02");
  const PublishResult result = publishMapPages(data, root);
  EXPECT_EQ(1u, result.published);
  EXPECT_EQ("victim", readFile(dir.file("victim.txt")));
  EXPECT_FALSE(fs::is_symlink(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  EXPECT_EQ("page", readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
  EXPECT_EQ(std::vector<std::string>{data + "Map_957.0236_2021-02-05.html: " + root +
                                     "/Map/2021-02 is a symbolic link"},
            result.skipped);
}

// A month folder of the source that is a link is not entered, for safety,
// but its pages are not lost without a word either.
TEST(MapPublish, LinkedSourceFolderIsReported) {
  TempDir dir;
  const std::string data = dir.file("data/");
  fs::create_directories(data + "2021-01");
  fs::create_directories(dir.file("elsewhere/2021-02"));
  writeFile(data + "2021-01/Map_957.0236_2021-01-05.html", "page");
  writeFile(dir.file("elsewhere/2021-02/Map_957.0236_2021-02-05.html"), "linked page");
  fs::create_directory_symlink(dir.file("elsewhere/2021-02"), data + "2021-02");
  fs::create_symlink(dir.file("elsewhere/none"), data + "broken");  // names no folder
  const std::string root = dir.file("www");
  const PublishResult result = publishMapPages(data, root);
  EXPECT_EQ(1u, result.published);
  EXPECT_EQ(std::vector<std::string>{data + "2021-02: a symbolic link to a folder, not followed"},
            result.skipped);
  EXPECT_FALSE(fs::exists(root + "/Map/2021-02"));
}

// A write that fails (here: past the file size limit, as a full disk would)
// ends the run with the system's reason and leaves the earlier copy whole.
TEST(MapPublish, FailedWriteKeepsTheEarlierCopy) {
  TempDir dir;
  const std::string data = dir.file("data/");
  fs::create_directories(data);
  const std::string root = dir.file("www");
  const std::string published = root + "/Map/2021-01/Map_957.0236_2021-01-05.html";
  writeFile(data + "Map_957.0236_2021-01-05.html", "earlier");
  publishMapPages(data, root);
  writeFile(data + "Map_957.0236_2021-01-05.html", std::string(64 * 1024, 'x'));

  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  std::string message;
  try {
    publishMapPages(data, root);
  } catch (const Error& e) {
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);

  EXPECT_EQ("Cannot create file \"" + published + "\". File too large", message);
  EXPECT_EQ("earlier", readFile(published));
  EXPECT_EQ(std::vector<std::string>{"Map_957.0236_2021-01-05.html"},
            namesIn(root + "/Map/2021-01"));
}

}  // namespace
}  // namespace core
