#ifndef VOLTARYN_CORE_MAPS_MAKE_MAPS_H_
#define VOLTARYN_CORE_MAPS_MAKE_MAPS_H_

#include <string>

namespace core {

struct MapSettings;
class ProgressSink;

// MakeMaps: writes one page "Map_<CarNO>_<Dates>.html" beside the vehicle
// log `fn` for every day record of its day summary file, drawing the day's
// GPS rows whose speed exceeds minSpeed (MinSpeed, m/s) and always the day's
// last row; every page loads the map library that `map` names. The day
// records are read by commas only (blanks inside a field stay), the GPS file
// front to back once. A day without a car number writes no page; `progress`
// gets the line "--- No map page, no car number: <fn> <Dates>" instead.
// Throws Error on a missing file, a short record or row, a value that does
// not parse, a coordinate that is not a real number, or a page name that
// holds a path separator or ".."; pages of earlier days stay. Asks
// progress.stopRequested() before each page and throws RunStopped: the pages
// written before stay, each of them whole. A day summary file that does not
// begin with OutHeader fails as checkDaySummaryHeader says.
void MakeMaps(const std::string& fn, double minSpeed, const MapSettings& map,
              ProgressSink& progress);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAKE_MAPS_H_
