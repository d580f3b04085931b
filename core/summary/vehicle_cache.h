#ifndef VOLTARYN_CORE_SUMMARY_VEHICLE_CACHE_H_
#define VOLTARYN_CORE_SUMMARY_VEHICLE_CACHE_H_

#include <string>
#include <string_view>

#include "core/summary/day_record.h"
#include "core/text/strings.h"
#include "core/vehicles/vehicle_index.h"

namespace core {

// The vehicle index's three answers for the last identifier looked up: the
// identifier rarely changes within a GPS file, so most rows cost one compare.
class VehicleCache {
 public:
  explicit VehicleCache(const VehicleIndex& index) : index_(index) {}

  void lookUp(std::string_view vehicleId, DayRow& row) {
    if (!valid_ || !sameShortText(vehicleId, id_)) {
      carNo_ = index_.ToCarNo(vehicleId);
      region_ = index_.ToCarInfo1(vehicleId);
      usage_ = index_.ToCarInfo2(vehicleId);
      id_.assign(vehicleId);
      valid_ = true;
    }
    row.carNo = carNo_;
    row.region = region_;
    row.usage = usage_;
  }

 private:
  const VehicleIndex& index_;
  bool valid_ = false;
  std::string id_;
  std::string_view carNo_, region_, usage_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_SUMMARY_VEHICLE_CACHE_H_
