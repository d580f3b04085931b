#ifndef VOLTARYN_CORE_STORE_LOAD_BIG_DATA_H_
#define VOLTARYN_CORE_STORE_LOAD_BIG_DATA_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/load_event_tables.h"
#include "core/store/value.h"

namespace core {

// Splits one data line of the merged table BigData_ANSI.csv into the 22
// typed values of table BigData: fields split by the day record's rule
// (core/records/day_record_fields.h: on ',' only, texts keep their inner
// blanks, the blanks that pad the fixed-width columns dropped), numbers
// parsed by the field's type. An empty field gives NULL.
// Throws Error "<why>" without a location: "22 fields expected, found <n>",
// "'<text>' is not a valid integer value" (a whole 64-bit number), "'<text>'
// is not a valid floating point value".
void parseBigDataLine(std::string_view line, std::array<Value, 22>& values);

// Loads the merged table (read in the legacy code page; the first line is
// the header "   No," + OutHeader and is skipped) into table BigData of the
// database `dbPath` (created when missing), replacing an earlier table, and
// the merged drives, charges and day quality files beside it
// (loadEventTables), and records the folders of the merged logs
// (recordGpsSources), in one transaction. Returns the number of rows loaded
// into BigData; `events`, when given, gets the event tables loaded, then
// table Sources when a merge list lies beside the merged table.
// Throws Error "<csvPath>:<line>: <why>" for a line that does not fit, the
// line reader's message when the file cannot be read, and the engine's
// message; on any failure the earlier table stays as it was.
std::size_t loadBigData(const std::string& csvPath, const std::string& dbPath,
                        std::vector<LoadedTable>* events = nullptr);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_LOAD_BIG_DATA_H_
