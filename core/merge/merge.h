#ifndef VOLTARYN_CORE_MERGE_MERGE_H_
#define VOLTARYN_CORE_MERGE_MERGE_H_

#include <string>
#include <vector>

#include "core/places/places.h"

namespace core {

class ProgressSink;

// A day summary file older than the vehicle log beside it: the log changed
// after the summary was made, or its new analysis failed and left the old
// summary in place. It is merged as it is, and reported.
struct StaleSummary {
  std::string summary;  // <base>_Out.txt
  std::string newer;    // <base>.csv, the file it is older than
};

// A drives, charges, day quality or stops file older than the vehicle log
// beside it, as a StaleSummary: merged as it is, and reported.
struct StaleFile {
  std::string file;   // <base>_Drives.csv, _Charges.csv, _Quality.csv, _Stops.csv
  std::string newer;  // <base>.csv, the file it is older than
};

// What a merge found besides its tables, in the order it found it.
struct MergeSummary {
  std::vector<StaleSummary> stale;
  std::vector<StaleFile> staleEvents;
};

// SumOutFiles: joins the day summary files named by the group list `fn` into
// its group result file (`fn` less four characters + "_Result.txt"): the
// first file whole, then the day records of every later file that holds at
// least one. Logs "--- File not found: " for a missing later file,
// "--- Stale : <summary> (older than <log>)" for each stale summary it
// takes, and "--- Merged File : " with the result's path; returns the stale
// ones. Throws Error for a day summary file whose first line is not
// `OutHeader` (checkDaySummaryHeader); no result file is written then.
std::vector<StaleSummary> SumOutFiles(const std::string& fn, const std::string& OutHeader,
                                      ProgressSink& sink);

// The table merge behind "Merge Static": for item i of the merge list shown
// from `listFile`, rebuilds group i + 1's result file, then appends the data
// lines of the file that item i names to BigData_ANSI.csv in the merge
// list's folder, numbered from 1. Logs "[i] End Count : <total>" per item and
// "--- BigData Merged File <path>" at the end, followed, only when there were
// stale day summaries, by "--- Summary : <n> day summaries older than their
// logs" ("1 day summary older than its log"). The file an item names must
// begin with `OutHeader` as a day summary file does; one that does not
// fails, and the table is not written.
// When any log of those group lists has drives, charges or day quality files
// (core/records/event_tables.h), each table's files are then joined, in group
// and list order, into its merged file beside BigData_ANSI.csv (for example
// BigDrives.csv): one header, then every data line as it is. A missing file
// is logged "--- File not found: <path>", one older than its log "--- Stale
// : <path> (older than <log>)"; each merged file is logged "--- <table>
// Merged File <path> (<n> lines)". When any of those logs has a stops file,
// the stops of every stops file (readStops) are then made into places
// linked within `placeRadius` metres (makePlaces) and written, with Place
// and Base filled, into BigStops.csv, and the places into BigPlaces.csv;
// stops files are logged as the others, then "--- Stops Merged File <path>
// (<n> lines)" and "--- Places Merged File <path> (<n> lines, PlaceRadius
// <m> m)". At the end, only when there were stale files, "--- Summary : <n>
// drives, charges, day quality or stops files older than their logs" ("1
// drives, charges, day quality or stops file older than its log"). A file
// that EventFileReader does not read throws its Error ("<path>:1: the
// header is not that of table <table>", "<path>:<line>: <n> fields
// expected, found <m>", ...), and that merged file stays as it was; a
// radius not above 0 throws makePlaces' Error.
MergeSummary MergeStatic(const std::string& listFile, const std::vector<std::string>& items,
                         const std::string& OutHeader, ProgressSink& sink,
                         double placeRadius = kDefaultPlaceRadius);

}  // namespace core

#endif  // VOLTARYN_CORE_MERGE_MERGE_H_
