#include "core/export/gps_file_search.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/store/gps_sources.h"
#include "core/store/load_big_data.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  testing_util::writeFile(path, text);
}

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
      {"2021-03\\A123", "2021-03/A123_GPS.csv"},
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

// Logs of one name in two month folders: every place that holds the file,
// in search order, the folders of the logs before the other folders; each
// folder is tried once, and named as it was tried.
TEST(GpsFileSearch, GivesEveryPlaceThatHoldsTheFile) {
  TempDir root;
  std::filesystem::create_directories(root.file("2021-01/sub"));
  std::filesystem::create_directories(root.file("2021-02/sub"));
  testing_util::writeFile(root.file("2021-01/sub/A123_GPS.csv"), "x");
  testing_util::writeFile(root.file("2021-02/sub/A123_GPS.csv"), "x");
  const std::vector<std::string> sources = {root.file("2021-02/sub"), root.file("2021-01/sub/"),
                                            root.file("2021-02/sub")};
  const std::vector<std::string> folders = {root.file("2021-01"), root.path()};
  const GpsFileSearch search = searchGpsFile("sub\\A123", sources, folders);
  EXPECT_EQ("sub/A123_GPS.csv", search.name);
  EXPECT_EQ(root.file("2021-02/sub/A123_GPS.csv"), search.path);
  const std::vector<std::string> paths = {root.file("2021-02/sub/A123_GPS.csv"),
                                          root.file("2021-01/sub/A123_GPS.csv")};
  EXPECT_EQ(paths, search.paths);
  // 2021-01 + "sub/A123_GPS.csv" is the place already tried.
  const std::vector<std::string> tried = {root.file("2021-02/sub"), root.file("2021-01/sub"),
                                          root.file("sub")};
  EXPECT_EQ(tried, search.folders);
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

// The demo fleet's layout (one vehicle, January and February): the GPS files
// lie beside their logs in the month folders, and the study-wide group list
// beside the merge list names them with their month folder. After load-db,
// a GPS-File field as a month list gives it (the base name alone) is found
// in its own month, also after a route export remembered another folder; a
// file really missing is named with every folder tried.
TEST(GpsFileSearch, FindsEveryMonthInTheFoldersLoadDbRecorded) {
  TempDir demo;
  writeLines(demo.file("Result_Merge.txt"), {"Idata_1_List_Result.txt"});
  writeLines(demo.file("Idata_1_List.csv"), {"2021-01/V0018_202101", "2021-02/V0018_202102"});
  writeLines(demo.file("2021-01/V0018_202101_GPS.csv"), {"x"});
  writeLines(demo.file("2021-02/V0018_202102_GPS.csv"), {"x"});
  writeLines(demo.file("BigData_ANSI.csv"), {"   No," + std::string(kOutHeader)});
  loadBigData(demo.file("BigData_ANSI.csv"), demo.file("BigData.db"));
  const std::string remembered = demo.file("2021-01");
  const auto search = [&](std::string_view listed) {
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(demo.file("BigData.db").c_str(), &db));
    const std::vector<std::string> sources = gpsSourceFolders(db, gpsFileOfListedName(listed));
    sqlite3_close(db);
    const std::string folders[] = {remembered, demo.path()};
    return searchGpsFile(listed, sources, folders);
  };
  EXPECT_EQ(demo.file("2021-01/V0018_202101_GPS.csv"), search("V0018_202101").path);
  EXPECT_EQ(demo.file("2021-02/V0018_202102_GPS.csv"), search("V0018_202102").path);

  std::filesystem::remove(demo.file("2021-02/V0018_202102_GPS.csv"));
  const GpsFileSearch missing = search(" V0018_202102 ");
  EXPECT_EQ("", missing.path);
  EXPECT_EQ("V0018_202102_GPS.csv", missing.name);
  const std::string root = demo.path().substr(0, demo.path().size() - 1);
  const std::vector<std::string> tried = {demo.file("2021-02"), demo.file("2021-01"), root};
  EXPECT_EQ(tried, missing.folders);
}

}  // namespace
}  // namespace core
