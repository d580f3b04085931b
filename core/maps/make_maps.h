#ifndef VOLTARYN_CORE_MAPS_MAKE_MAPS_H_
#define VOLTARYN_CORE_MAPS_MAKE_MAPS_H_

#include <string>

namespace core {

struct MapSettings;
class ProgressSink;

// MakeMaps: writes one page "Map_<CarNO>_<Dates>.html" beside the vehicle
// log `fn` for every day record of its day summary file, drawing the day's
// GPS rows whose speed exceeds minSpeed (MinSpeed, m/s) and always the day's
// last row; every page loads the map library that `map` names.
// Logs nothing. Throws Error on a missing file, a short record or row, a
// value that does not parse, a coordinate that is not a real number, or a
// page name that holds a path separator or "..". When `stop` is given, asks
// stop->stopRequested() before each page and throws RunStopped: the pages
// written before stay, each of them whole.
void MakeMaps(const std::string& fn, double minSpeed, const MapSettings& map,
              ProgressSink* stop = nullptr);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAKE_MAPS_H_
