#ifndef VOLTARYN_CORE_STORE_GPS_SOURCES_H_
#define VOLTARYN_CORE_STORE_GPS_SOURCES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace core {

// Within the caller's transaction on `db`: records in table Sources where the
// GPS file of every merged vehicle log lies, so that a drive's, a session's
// or a day's route is found without asking. The logs are those the merge
// took: for line i of each merge list in `tableFolder` (a file whose name
// holds "Result_Merge.txt"), the group list "Idata_<i+1>_List.csv" in the
// folder of the file the line names, and every line of that group list
// (a log relative to the list's folder). One row per log: `GpsFile` the GPS
// file's name ("<base>_GPS.csv", no folder), `Folder` the log's absolute
// folder, `List` the group list. The rows of a name found again replace its
// earlier ones; rows of other names, and the whole table when no merge list
// is found, stay from earlier loads. A group list that cannot be read is
// left out. Returns the rows recorded now; nullopt when there is no merge
// list. Throws the engine's message.
std::optional<std::size_t> recordGpsSources(sqlite3* db, const std::string& tableFolder);

// The folders that table Sources of `db` records for the GPS file
// `gpsFile` (a name or a path: only its file name counts), in the order they
// were recorded; none when the database has no table Sources (one loaded
// before it was recorded). Throws the engine's message.
std::vector<std::string> gpsSourceFolders(sqlite3* db, std::string_view gpsFile);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_GPS_SOURCES_H_
