#include "core/store/gps_sources.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/records/day_record_format.h"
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

// The layout of the demo fleet: month folders 2021-01 and 2021-02 with the
// logs and their GPS files; beside the merge list the study-wide group
// lists, which name every month's logs with their month folder.
class DemoLayout {
 public:
  DemoLayout() {
    writeLines(dir.file("Result_Merge.txt"),
               {"Idata_1_List_Result.txt", "Idata_2_List_Result.txt"});
    writeLines(dir.file("Idata_1_List.csv"), {"2021-01/V0018_202101", "2021-02/V0018_202102"});
    writeLines(dir.file("Idata_2_List.csv"), {"2021-01\\V0019_202101", "2021-02\\V0019_202102"});
    for (const char* gps : {"2021-01/V0018_202101_GPS.csv", "2021-02/V0018_202102_GPS.csv",
                            "2021-01/V0019_202101_GPS.csv", "2021-02/V0019_202102_GPS.csv"}) {
      writeLines(dir.file(gps), {"x"});
    }
    // The merged table with its header only: load-db loads no day.
    writeLines(dir.file("BigData_ANSI.csv"), {"   No," + std::string(kOutHeader)});
  }
  std::string folder(const char* month) const { return dir.file(month); }
  std::string db() const { return dir.file("BigData.db"); }

  TempDir dir;
};

std::vector<std::string> foldersOf(const std::string& dbPath, std::string_view gpsFile) {
  sqlite3* db = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_open(dbPath.c_str(), &db));
  std::vector<std::string> folders = gpsSourceFolders(db, gpsFile);
  sqlite3_close(db);
  return folders;
}

TEST(GpsSources, LoadDbRecordsTheFolderOfEveryMergedLog) {
  DemoLayout demo;
  std::vector<LoadedTable> loaded;
  loadBigData(demo.dir.file("BigData_ANSI.csv"), demo.db(), &loaded);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ("Sources", loaded.back().table);
  EXPECT_EQ(4u, loaded.back().rows);
  EXPECT_EQ(demo.dir.file("2021-02") + "|" + demo.dir.file("Idata_2_List.csv"),
            testing_util::sqlText(demo.db(),
                                  "SELECT Folder, List FROM Sources WHERE "
                                  "GpsFile = 'V0019_202102_GPS.csv'"));

  EXPECT_EQ(std::vector<std::string>{demo.folder("2021-01")},
            foldersOf(demo.db(), "V0018_202101_GPS.csv"));
  EXPECT_EQ(std::vector<std::string>{demo.folder("2021-02")},
            foldersOf(demo.db(), "V0018_202102_GPS.csv"));
  EXPECT_EQ(std::vector<std::string>{}, foldersOf(demo.db(), "V0020_202101_GPS.csv"));
}

TEST(GpsSources, ALoadKeepsTheFoldersItDoesNotFindAgain) {
  DemoLayout demo;
  loadBigData(demo.dir.file("BigData_ANSI.csv"), demo.db());
  // The logs of group 1 move to another folder; group 2's list is gone.
  writeLines(demo.dir.file("Idata_1_List.csv"), {"moved/V0018_202101"});
  std::filesystem::remove(demo.dir.file("Idata_2_List.csv"));
  std::vector<LoadedTable> loaded;
  loadBigData(demo.dir.file("BigData_ANSI.csv"), demo.db(), &loaded);
  EXPECT_EQ(1u, loaded.back().rows);
  EXPECT_EQ(std::vector<std::string>{demo.folder("moved")},
            foldersOf(demo.db(), "V0018_202101_GPS.csv"));
  EXPECT_EQ(std::vector<std::string>{demo.folder("2021-02")},
            foldersOf(demo.db(), "/any/where/V0019_202102_GPS.csv"));

  // Without a merge list beside the table nothing is recorded, and the
  // folders of the earlier loads stay.
  std::filesystem::remove(demo.dir.file("Result_Merge.txt"));
  loaded.clear();
  loadBigData(demo.dir.file("BigData_ANSI.csv"), demo.db(), &loaded);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(std::vector<std::string>{demo.folder("moved")},
            foldersOf(demo.db(), "V0018_202101_GPS.csv"));
}

TEST(GpsSources, ADatabaseWithoutTheTableNamesNoFolder) {
  TempDir dir;
  testing_util::writeFile(dir.file("old.db"), "");
  EXPECT_EQ(std::vector<std::string>{}, foldersOf(dir.file("old.db"), "A123_GPS.csv"));
}

}  // namespace
}  // namespace core
