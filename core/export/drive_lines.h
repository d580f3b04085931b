#ifndef VOLTARYN_CORE_EXPORT_DRIVE_LINES_H_
#define VOLTARYN_CORE_EXPORT_DRIVE_LINES_H_

#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/export/route_export.h"

struct sqlite3;

namespace core {

// What a drive's line is read from: its GPS-File field, its StartDate and
// its GPS-str and GPS-end.
struct DriveSource {
  std::string listed;
  std::string startDate;
  LineSpan lines;
};

// The lines of many drives, their GPS files found as the route pane finds
// them (searchGpsFile: the folders table Sources of `db` records, then
// `folders`) and each read once per call. When several folders hold a file
// of the name, the first whose row at GPS-str has the drive's StartDate is
// taken (a log of that name in another month's folder).
class DriveLineReader {
 public:
  DriveLineReader(sqlite3* db, std::vector<std::string> folders, RouteRows rows);

  // The points of each drive's rows that `rows` takes; none for a drive
  // whose GPS file is not found or whose lines are no lines (GPS-str below
  // 1, GPS-end before it). Throws a GPS file's read errors.
  std::vector<std::vector<RoutePoint>> read(std::span<const DriveSource> drives);

 private:
  const std::vector<std::string>& candidatesOf(const std::string& listed);

  sqlite3* db_;
  std::vector<std::string> folders_;
  RouteRows rows_;
  std::map<std::string, std::vector<std::string>> candidates_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_DRIVE_LINES_H_
