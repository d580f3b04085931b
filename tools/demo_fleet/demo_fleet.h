#ifndef VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_
#define VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_

#include <string>

#include "tools/demo_fleet/vehicle_model.h"

namespace demo {

// Writes one vehicle log as a data logger would: one CR LF line per second,
// at least 28 fields, `days` whole days from 00:00:00 of the start date, for
// vehicle `vehicleId` (its characters 10 to 13 hold the index number). The
// same arguments always give the same bytes. Throws std::runtime_error when
// the file cannot be written.
void writeVehicleLog(const std::string& path, const std::string& vehicleId, int year, int month,
                     int day, int days, unsigned seed);

// The same for a vehicle of the given profile (city and how much it drives);
// the overload above drives a default profile around the capital.
void writeVehicleLog(const std::string& path, const std::string& vehicleId, int year, int month,
                     int day, int days, unsigned seed, const VehicleProfile& profile);

}  // namespace demo

#endif  // VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_
