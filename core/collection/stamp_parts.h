#ifndef VOLTARYN_CORE_COLLECTION_STAMP_PARTS_H_
#define VOLTARYN_CORE_COLLECTION_STAMP_PARTS_H_

// What the steps put into a log's up-to-date stamp (up_to_date.h): the
// inputs of a log and the stamp's forms of values, and the map pages that a
// day summary file names.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Full paths of the map pages that the day summary file beside the vehicle
// log `fn` names ("Map_<CarNO>_<Dates>.html" in the log's folder), in record
// order, as the map step names them (a record without a car number has no
// page); empty when the file is missing or unreadable.
std::vector<std::string> mapPagesOf(const std::string& fn);

// The inputs of one log that its stamp records.
struct StampInputs {
  std::string log;       // the vehicle log, full path
  std::string itemText;  // the GPS-File column
};

// The stamp's forms of values: a file as "<size> <modification time in
// ns>" ("-" when missing), a real number exactly ("%.17g"), a text as a
// 64-bit FNV-1a fingerprint in hexadecimal.
std::string stampIdentity(const std::string& path);
std::string stampReal(double value);
std::string stampFingerprint(std::string_view text);

// The stamp's form of the rows a run processes: SampleSeconds in
// hexadecimal and SampleInterval, "fffffffffffffff 1".
std::string stampSamples(std::uint64_t seconds, std::int32_t interval);

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_STAMP_PARTS_H_
