#ifndef VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_
#define VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_

#include <string>

namespace core {

class CollectionControls;
class ProgressSink;
struct SharedValues;

// CollectDay: reads the GPS file beside the vehicle log `fn` and writes the
// day summary file (base name + "_Out.txt"): OutHeader and one day record
// per day, each echoed to the log. Sets shared.MinSpeed from
// view.speedText() / 3.6 first; the GPS-File column is the text of the
// item selected in view when a record is built (empty when none is).
// Calls sink.processEvents() once before the first line and before each line.
// Throws Error on a missing GPS file, a short line or a text that does not
// parse; the day summary file is then not written.
void CollectDay(const std::string& fn, SharedValues& shared, const CollectionControls& view,
                ProgressSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_
