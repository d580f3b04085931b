#include "core/maps/map_publish.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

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
  std::filesystem::create_directories(dir.file("data/Idata_1/sub"));
  testing_util::writeFile(dir.file("data/Idata_1/Map_957.0236_2021-01-05.html"), "a");
  testing_util::writeFile(dir.file("data/Idata_1/sub/Map_212.0012_2021-03-01.html"), "b");
  testing_util::writeFile(dir.file("data/Idata_1/A123_Out.txt"), "not a page");
  std::string root = dir.file("data/www");
  EXPECT_EQ(2u, publishMapPages(dir.file("data"), root));
  EXPECT_EQ("a", testing_util::readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));
  EXPECT_EQ("b", testing_util::readFile(root + "/Map/2021-03/Map_212.0012_2021-03-01.html"));
  // Published pages below the source folder are not taken again.
  testing_util::writeFile(dir.file("data/Idata_1/Map_957.0236_2021-01-05.html"), "new");
  EXPECT_EQ(2u, publishMapPages(dir.file("data"), root));
  EXPECT_EQ("new", testing_util::readFile(root + "/Map/2021-01/Map_957.0236_2021-01-05.html"));

  // A page name that does not fit stops the run before anything is copied.
  testing_util::writeFile(dir.file("data/Map_bad.html"), "c");
  std::filesystem::remove_all(root);
  expectError([&] { publishMapPages(dir.file("data"), root); },
              "Not a map page name: Map_bad.html");
  EXPECT_FALSE(std::filesystem::exists(root));
  expectError([&] { publishMapPages(dir.file("nothing"), root); },
              "Folder not found: " + dir.file("nothing"));
}

}  // namespace
}  // namespace core
