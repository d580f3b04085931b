#ifndef VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_
#define VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_

#include <string>

namespace demo {

// Writes one vehicle log as a data logger would: one CR LF line per second,
// at least 28 fields, `days` whole days from 00:00:00 of the start date, for
// vehicle `vehicleId` (its characters 10 to 13 hold the index number). The
// same arguments always give the same bytes. Throws std::runtime_error when
// the file cannot be written.
void writeVehicleLog(const std::string& path, const std::string& vehicleId, int year, int month,
                     int day, int days, unsigned seed);

}  // namespace demo

#endif  // VOLTARYN_TOOLS_DEMO_FLEET_DEMO_FLEET_H_
