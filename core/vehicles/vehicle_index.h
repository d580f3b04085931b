#ifndef VOLTARYN_CORE_VEHICLES_VEHICLE_INDEX_H_
#define VOLTARYN_CORE_VEHICLES_VEHICLE_INDEX_H_

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace core {

class ProgressSink;

// The vehicle index: car number, region and usage per index number 18..218,
// with fixed answers for every other index number. The index number is the
// integer in characters 10 to 13 of a vehicle identifier.
class VehicleIndex {
 public:
  static constexpr int kFirst = 18;
  static constexpr int kLast = 218;

  VehicleIndex() = default;
  // A copy has the tables only: it notes no lookups.
  VehicleIndex(const VehicleIndex& other);
  VehicleIndex& operator=(const VehicleIndex& other);

  // Stores one index-file line's texts; n must lie in kFirst..kLast.
  void set(int n, std::string_view carNo, std::string_view region, std::string_view usage);
  // The same for one table at a time (CarNoTable, CarInfo1Table,
  // CarInfo2Table); a number outside kFirst..kLast is ignored.
  void setCarNo(int n, std::string_view carNo);
  void setRegion(int n, std::string_view region);
  void setUsage(int n, std::string_view usage);

  // The index number of a vehicle identifier: its characters 10 to 13 read
  // by the integer rule. Throws Error "'<text>' is not a valid integer value".
  static int indexNumber(std::string_view vehicleId);

  // The car number, region (ToCarInfo1) and usage (ToCarInfo2) of a vehicle
  // identifier: the slot of its index number, or outside 18..218 a fixed car
  // code and "-". Throw as indexNumber does. The answer lives until the slot
  // is next written.
  std::string_view ToCarNo(std::string_view vehicleId) const;
  std::string_view ToCarInfo1(std::string_view vehicleId) const;
  std::string_view ToCarInfo2(std::string_view vehicleId) const;

  // The same answers for an index number.
  std::string_view carNoOf(int n) const;
  std::string_view regionOf(int n) const;
  std::string_view usageOf(int n) const;

  // From now on, every lookup by vehicle identifier adds its index number to
  // `asked` (nullptr: no longer). Lookups then write to `asked`, so an index
  // that notes them belongs to one thread: a run gives each log a copy.
  void noteLookupsIn(std::set<int>* asked) { asked_ = asked; }

 private:
  int lookUp(std::string_view vehicleId) const;

  static constexpr int kSlots = kLast - kFirst + 1;
  std::array<std::string, kSlots> carNo_;   // CarNoTable
  std::array<std::string, kSlots> region_;  // CarInfo1Table
  std::array<std::string, kSlots> usage_;   // CarInfo2Table
  std::set<int>* asked_ = nullptr;
};

// What each complete load of the vehicle index sets besides its tables.
struct IndexSettings {
  std::string OutHeader;            // the day summary file's header line
  std::uint64_t SampleSeconds = 0;  // bit n: second n of the minute is processed
  std::int32_t SampleInterval = 0;  // seconds one processed row stands for
};

// InitCarNo: logs "--- ID&NUM : <fn>", loads the vehicle index file `fn` into
// `index` and returns OutHeader, SampleSeconds (0..59) and SampleInterval
// (1). A line whose index number lies outside 18..218 is skipped without
// reading its other fields. Throws Error on an unreadable file, a short line
// or a non-integer index number; the slots written before stay.
IndexSettings InitCarNo(const std::string& fn, VehicleIndex& index, ProgressSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_VEHICLES_VEHICLE_INDEX_H_
