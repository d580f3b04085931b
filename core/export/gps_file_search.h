#ifndef VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_
#define VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_

#include <span>
#include <string>
#include <string_view>

namespace core {

// The GPS file named by a day record's GPS-File field. The field holds the
// listed name of the vehicle log: its base name (A123), possibly a path, or
// the log's own name (A123.csv); the GPS file is "<base>_GPS.csv" beside the
// log. A name that already ends in "_GPS.csv" (any case) is the GPS file
// itself. Blanks around the field count for nothing.
std::string gpsFileOfListedName(std::string_view listed);

// The GPS file of a day record whose GPS-File field is `listed`, where it
// can be found without asking: the name as a path when it is absolute, else
// the first of `folders` (tried in order, empty ones skipped) that holds it
// as a regular file. Empty when the field names no log or no place holds it.
// The table does not keep the folder of the log list; the caller says where
// to look.
std::string findGpsFile(std::string_view listed, std::span<const std::string> folders);

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_GPS_FILE_SEARCH_H_
