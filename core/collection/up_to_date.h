#ifndef VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_
#define VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/collection/stamp_parts.h"

namespace core {

struct AnalysisSettings;

// Up-to-date stamps let a rerun skip the logs whose outputs were made from
// their present inputs with the present settings. The stamp of a log is the
// text file "<base>_Done.txt" (doc/run_stamp.md); it records the log, the
// vehicle index and the settings file by size and modification time, and the
// step boxes, the speeds, the map library and the item text of the run.
std::string stampPathOf(const std::string& fn);

// The stamp text that analysing `in` with `settings` writes now.
std::string stampText(const StampInputs& in, const AnalysisSettings& settings);

// True when the stamp beside the log holds exactly stampText(in, settings)
// and every output of the ticked steps exists and is no older than the log
// and the vehicle index.
bool isUpToDate(const StampInputs& in, const AnalysisSettings& settings);

// Writes the stamp after a complete analysis. Throws Error "Cannot create
// file ..." when it cannot be written.
void writeStamp(const StampInputs& in, const AnalysisSettings& settings);

// Removes a stamp before the log's outputs are rewritten, so that a run cut
// short never leaves a stamp over outputs of other settings.
void removeStamp(const std::string& fn);

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_UP_TO_DATE_H_
