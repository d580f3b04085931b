#ifndef VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_
#define VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/collection/stamp_parts.h"

namespace core {

struct AnalysisSettings;
class VehicleIndex;

// Up-to-date stamps let a rerun skip the logs whose outputs were made from
// their present inputs with the present settings. The stamp of a log is the
// text file "<base>_Done.txt" (doc/run_stamp.md); it records the log by size
// and modification time, the vehicle index's answers for the vehicles of the
// log, what the index load sets, and the step boxes, the speeds, the map
// library's host and key (as a fingerprint) and the item text of the run. So
// an edit of one vehicle's index line calls for its own logs only, and an
// edit of the settings file only when it changes the map library.
std::string stampPathOf(const std::string& fn);

// The stamp text that analysing `in` with `settings` writes now, with the
// answers of `index` for the index numbers `vehicles` (those the analysis
// looked up, VehicleIndex::noteLookupsIn).
std::string stampText(const StampInputs& in, const AnalysisSettings& settings,
                      const VehicleIndex& index, const std::set<int>& vehicles);

// True when the stamp beside the log holds exactly the stampText of `in`,
// `settings` and `index` for the vehicles that the stamp names, and every
// output of the ticked steps exists and is no older than the log.
bool isUpToDate(const StampInputs& in, const AnalysisSettings& settings, const VehicleIndex& index);

// Writes the stamp after a complete analysis that looked up `vehicles` in
// `index`. Throws Error "Cannot create file ..." when it cannot be written.
void writeStamp(const StampInputs& in, const AnalysisSettings& settings, const VehicleIndex& index,
                const std::set<int>& vehicles);

// Removes a stamp before the log's outputs are rewritten, so that a run cut
// short never leaves a stamp over outputs of other settings.
void removeStamp(const std::string& fn);

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_
