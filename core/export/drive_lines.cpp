#include "core/export/drive_lines.h"

#include <utility>

#include "core/export/gps_file_search.h"
#include "core/store/gps_sources.h"

namespace core {

DriveLineReader::DriveLineReader(sqlite3* db, std::vector<std::string> folders, RouteRows rows)
    : db_(db), folders_(std::move(folders)), rows_(rows) {}

const std::vector<std::string>& DriveLineReader::candidatesOf(const std::string& listed) {
  const auto found = candidates_.find(listed);
  if (found != candidates_.end()) return found->second;
  const std::vector<std::string> sources = db_ == nullptr
                                               ? std::vector<std::string>()
                                               : gpsSourceFolders(db_, gpsFileOfListedName(listed));
  GpsFileSearch search = searchGpsFile(listed, sources, folders_);
  return candidates_.emplace(listed, std::move(search.paths)).first->second;
}

std::vector<std::vector<RoutePoint>> DriveLineReader::read(std::span<const DriveSource> drives) {
  std::vector<std::vector<RoutePoint>> lines(drives.size());
  std::vector<std::size_t> tried(drives.size(), 0);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const DriveSource& drive = drives[i];
    if (drive.lines.first >= 1 && drive.lines.last >= drive.lines.first &&
        !candidatesOf(drive.listed).empty()) {
      open.push_back(i);
    }
  }
  while (!open.empty()) {
    std::map<std::string, std::vector<std::size_t>> byPath;
    for (const std::size_t i : open) byPath[candidatesOf(drives[i].listed)[tried[i]]].push_back(i);
    open.clear();
    for (const auto& [path, members] : byPath) {
      std::vector<LineSpan> spans;
      spans.reserve(members.size());
      for (const std::size_t i : members) spans.push_back(drives[i].lines);
      std::vector<DayRoute> routes = readLineRoutes(path, spans, rows_);
      for (std::size_t k = 0; k < members.size(); ++k) {
        const std::size_t i = members[k];
        const bool fits = !routes[k].points.empty() && routes[k].date == drives[i].startDate;
        if (lines[i].empty() || fits) lines[i] = std::move(routes[k].points);
        if (!fits && ++tried[i] < candidatesOf(drives[i].listed).size()) open.push_back(i);
      }
    }
  }
  return lines;
}

}  // namespace core
