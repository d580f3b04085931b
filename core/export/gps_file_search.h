#ifndef VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_
#define VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The GPS file named by a day record's GPS-File field. The field holds the
// listed name of the vehicle log: its base name (A123), possibly a path, or
// the log's own name (A123.csv); the GPS file is "<base>_GPS.csv" beside the
// log. A name that already ends in "_GPS.csv" (any case) is the GPS file
// itself. Blanks around the field count for nothing; a '\' between folders
// is a '/', as in the lists.
std::string gpsFileOfListedName(std::string_view listed);

// Where the GPS file of a GPS-File field was looked for, and found.
struct GpsFileSearch {
  std::string name;                  // gpsFileOfListedName of the field
  std::string path;                  // the file found first; empty when none was
  std::vector<std::string> paths;    // every place that holds it, in search order
  std::vector<std::string> folders;  // the folders tried, in order, each once
};

// The GPS file of a day record, drive or session whose GPS-File field is
// `listed`, where it can be found without asking: the name as a path when it
// is absolute; else its file name in each of `sourceFolders` (the folders of
// the merged logs, core/store/gps_sources.h), then the name in each of
// `folders`. Folders are tried in that order, empty ones skipped, each once;
// the first that holds the file as a regular file wins. Logs of the same
// name in several folders (a month folder each) give several paths, for the
// caller to choose by the rows it needs. A field that names no log is looked
// for nowhere.
GpsFileSearch searchGpsFile(std::string_view listed, std::span<const std::string> sourceFolders,
                            std::span<const std::string> folders);

// searchGpsFile's path, without source folders.
std::string findGpsFile(std::string_view listed, std::span<const std::string> folders);

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_
