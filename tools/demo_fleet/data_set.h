#ifndef VOLTARYN_TOOLS_DEMO_FLEET_DATA_SET_H_
#define VOLTARYN_TOOLS_DEMO_FLEET_DATA_SET_H_

#include <string>
#include <vector>

#include "core/text/line_list.h"
#include "tools/demo_fleet/vehicle_model.h"

namespace core {
class ProgressSink;
}

namespace demo {

// One vehicle of the demo fleet, as the vehicle index file describes it.
struct FleetVehicle {
  int index = 0;           // index number, 18 onwards
  int group = 0;           // 1..5, the first character of the car number
  std::string carNo;       // "157.0018"
  std::string region;      // Korean, UTF-8
  std::string usage;       // Korean, UTF-8
  std::string vehicleId;   // "VLT-EV-A-0018": characters 10 to 13 hold the index
  VehicleProfile profile;  // its city and how much it drives
};

struct DataSetOptions {
  std::string folder = "demo";
  int vehicles = 6;  // 1..201 (index numbers 18..218)
  int months = 2;    // from January 2021 on
  int days = 3;      // per log, from the 1st of its month
  unsigned seed = 1;
};

constexpr int kFirstIndex = 18;
constexpr int kMaxVehicles = 201;
constexpr int kGroups = 5;

// The fleet for `vehicles` vehicles; the same seed gives the same fleet.
// Vehicle k (from 0) gets index number 18 + k and group k % 5 + 1, so the
// groups in use are always 1 to min(vehicles, 5).
std::vector<FleetVehicle> makeFleet(int vehicles, unsigned seed);

// "2021-01" for month 0, "2021-02" for month 1, ...
std::string monthFolderName(int month);
// "V0018_202101": the base name of a vehicle's log of that month.
std::string logBaseName(const FleetVehicle& vehicle, int month);
int groupCount(const std::vector<FleetVehicle>& fleet);

// The files of the data set, built in memory. Names in the lists are
// relative to the list's own folder.
core::LineList indexFileLines(const std::vector<FleetVehicle>& fleet);
core::LineList groupListLines(const std::vector<FleetVehicle>& fleet, int group, int month);
// The group's logs of every month, "<yyyy-mm>/<base name>", for the
// study-wide group list Idata_<group>_List.csv beside the merge list.
core::LineList studyGroupListLines(const std::vector<FleetVehicle>& fleet, int group, int months);
core::LineList collectionListLines(int groups, int months);
core::LineList mergeListLines(int groups);
core::LineList settingsLines();

// Writes the whole demo data set into options.folder (created when
// missing), replacing files of the same names, and reports each month on
// `progress`. Throws core::Error for options out of range, and when a file
// cannot be written.
void writeDataSet(const DataSetOptions& options, core::ProgressSink& progress);

}  // namespace demo

#endif  // VOLTARYN_TOOLS_DEMO_FLEET_DATA_SET_H_
