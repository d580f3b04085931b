#ifndef VOLTARYN_TESTS_LOG_RECORDS_H_
#define VOLTARYN_TESTS_LOG_RECORDS_H_

// The one place the tests write data-logger records: the fields that the
// GPS extraction reads, at their places among the 28 of a record.

#include <string>

namespace testing_util {

// The fields of a record that the pipeline reads, as the logger writes
// them; every other field is "0".
struct LogRecord {
  std::string vehicle;       // 0, identifier (characters 10 to 13: the index number)
  std::string date;          // 1, yyyy-mm-dd
  std::string time;          // 2, hh:nn:ss
  std::string lon;           // 14, degrees; "0.0" for no position
  std::string lat;           // 15, degrees
  std::string gpsSpeed;      // 17, m/s
  std::string soc;           // 21, state of charge
  std::string vehicleSpeed;  // 22, km/h
  std::string charging;      // 27, its first character is the charging flag
};

// The record as a line of a vehicle log: 28 fields joined by ',', then CR LF.
inline std::string logLine(const LogRecord& r) {
  std::string fields[28];
  for (std::string& field : fields) field = "0";
  fields[0] = r.vehicle;
  fields[1] = r.date;
  fields[2] = r.time;
  fields[14] = r.lon;
  fields[15] = r.lat;
  fields[17] = r.gpsSpeed;
  fields[21] = r.soc;
  fields[22] = r.vehicleSpeed;
  fields[27] = r.charging;
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ',';
    line += field;
  }
  return line + "\r\n";
}

}  // namespace testing_util

#endif  // VOLTARYN_TESTS_LOG_RECORDS_H_
