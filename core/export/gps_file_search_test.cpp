#include "core/export/gps_file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;

TEST(GpsFileSearch, NamesTheGpsFileOfTheListedLog) {
  const struct {
    const char* listed;
    const char* gps;
  } cases[] = {
      {"A123", "A123_GPS.csv"},
      {"A123.csv", "A123_GPS.csv"},
      {"A123.CSV", "A123_GPS.csv"},
      {"A123_GPS.csv", "A123_GPS.csv"},
      {"A123_gps.CSV", "A123_gps.CSV"},
      {"  /data/2021-03/A123.csv\r\n", "/data/2021-03/A123_GPS.csv"},
      {"A123.txt", "A123.txt_GPS.csv"},
      {"", "_GPS.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.gps, gpsFileOfListedName(c.listed)) << c.listed;
}

TEST(GpsFileSearch, TakesTheFirstFolderThatHoldsTheFile) {
  TempDir first;
  TempDir second;
  testing_util::writeFile(second.file("A123_GPS.csv"), "x");
  // A folder of that name is no GPS file.
  std::filesystem::create_directory(first.file("B7_GPS.csv"));
  testing_util::writeFile(second.file("B7_GPS.csv"), "x");
  const std::vector<std::string> folders = {"", first.path(), second.path()};
  EXPECT_EQ(second.file("A123_GPS.csv"), findGpsFile("A123.csv", folders));
  EXPECT_EQ(second.file("B7_GPS.csv"), findGpsFile("B7", folders));
  testing_util::writeFile(first.file("A123_GPS.csv"), "x");
  EXPECT_EQ(first.file("A123_GPS.csv"), findGpsFile("A123", folders));
  EXPECT_EQ("", findGpsFile("C9", folders));
  // A blank field names no log, even where a file "_GPS.csv" lies.
  testing_util::writeFile(first.file("_GPS.csv"), "x");
  EXPECT_EQ("", findGpsFile("  ", folders));
}

TEST(GpsFileSearch, AnAbsoluteNameIsLookedForThereOnly) {
  TempDir log;
  TempDir folder;
  testing_util::writeFile(folder.file("A123_GPS.csv"), "x");
  const std::vector<std::string> folders = {folder.path()};
  EXPECT_EQ("", findGpsFile(log.file("A123.csv"), folders));
  testing_util::writeFile(log.file("A123_GPS.csv"), "x");
  EXPECT_EQ(log.file("A123_GPS.csv"), findGpsFile(log.file("A123.csv"), folders));
}

}  // namespace
}  // namespace core
