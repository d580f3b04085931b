/*
 * Builds the demo fleet data set on disk. makeFleet derives each vehicle's group, car number,
 * city, usage and identifier from a seeded Random, so one seed always yields the same fleet.
 * writeDataSet first writes the index file. It then creates one folder per month, holding
 * per-group lists and one log per vehicle from writeVehicleLog. Last come the study-wide group
 * lists, the collection list, the merge list and the settings file. The list builders only format
 * lines in memory, and monthFolderName and logBaseName are shared, so every list names files
 * exactly as writeMonth creates them.
 */
#include "tools/demo_fleet/data_set.h"

#include <filesystem>
#include <stdexcept>

#include "core/error.h"
#include "core/progress.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace demo {

namespace {

// Month numbers count from 0 in January of this year; monthYear and monthOfYear split them apart.
constexpr int kFirstYear = 2021;

struct City {
  const char* name;
  double lat, lon;  // approximate centre
};

// Regions of the fleet study and their city centres.
constexpr City kCities[] = {
    {"광주", 35.1595, 126.8526},   {"군산", 35.9676, 126.7369}, {"김해", 35.2285, 128.8894},
    {"남양주", 37.6360, 127.2165}, {"당진", 36.8898, 126.6459}, {"대전", 36.3504, 127.3845},
    {"목포", 34.8118, 126.3922},   {"무안", 34.9904, 126.4817}, {"보령", 36.3334, 126.6128},
    {"서울", 37.5665, 126.9780},   {"순천", 34.9507, 127.4872}, {"신안", 34.8289, 126.3517},
    {"영광", 35.2772, 126.5120},   {"제주", 33.4996, 126.5312}, {"천안", 36.8151, 127.1139},
};

struct Usage {
  const char* name;
  double tripsPerDay;
};

constexpr Usage kUsages[] = {
    {"택시", 14.0}, {"자가용", 3.5}, {"업무용", 5.0}, {"렌터카", 4.0}, {"화물", 6.0},
};

// `n` with leading zeros to at least `width` digits (n >= 0).
std::string zeroPadded(int n, std::size_t width) {
  // Wider numbers are kept whole: zeroPadded(12345, 4) is "12345".
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string fourDigits(int n) { return zeroPadded(n, 4); }
std::string twoDigits(int n) { return zeroPadded(n, 2); }

// Month 13 gives year 2022 and month of year 2, so the folder is "2022-02".
int monthYear(int month) { return kFirstYear + month / 12; }
int monthOfYear(int month) { return month % 12 + 1; }

// Bounds are inclusive; for example, "The number of days must be 1 to 31, not 40".
void checkRange(const char* what, int value, int low, int high) {
  if (value < low || value > high) {
    throw core::Error(std::string(what) + " must be " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not " + std::to_string(value));
  }
}

void makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // create_directories reports no error for a folder that already exists, so rewriting into the
  // same folder works.
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw core::Error("Cannot create folder \"" + folder.string() + "\". " + error.message());
  }
}

void writeMonth(const DataSetOptions& options, const std::vector<FleetVehicle>& fleet, int month) {
  std::filesystem::path folder = std::filesystem::path(options.folder) / monthFolderName(month);
  makeFolder(folder);
  // Groups in use are 1..min(fleet size, 5), because group = k % 5 + 1. No list is written for an
  // empty group.
  for (int g = 1; g <= groupCount(fleet); ++g) {
    groupListLines(fleet, g, month)
        .saveToFile((folder / ("Idata_" + std::to_string(g) + "_List.csv")).string());
  }
  for (const FleetVehicle& v : fleet) {
    std::string log = (folder / (logBaseName(v, month) + ".csv")).string();
    try {
      // The seed is offset by the vehicle index, so each vehicle's log differs while the set stays
      // reproducible. Every log starts on the 1st.
      writeVehicleLog(log, v.vehicleId, monthYear(month), monthOfYear(month), 1, options.days,
                      options.seed + static_cast<unsigned>(v.index), v.profile);
    } catch (const std::runtime_error& e) {
      throw core::Error(e.what());  // the log writer does not use the core's type
    }
  }
}

}  // namespace

std::vector<FleetVehicle> makeFleet(int vehicles, unsigned seed) {
  // Checked before any random draw; 0 or more than 201 throws core::Error.
  checkRange("The number of vehicles", vehicles, 1, kMaxVehicles);
  // Each vehicle takes three draws in a fixed order: car number digits, city, usage. Reordering
  // them changes every fleet for the same seed.
  Random random(0x5EED0000ULL ^ seed);
  std::vector<FleetVehicle> fleet;
  for (int k = 0; k < vehicles; ++k) {
    FleetVehicle v;
    v.index = kFirstIndex + k;
    v.group = k % kGroups + 1;
    // Group 1, a draw ending in 57 and index 18 give "157.0018".
    v.carNo = std::to_string(v.group) + twoDigits(static_cast<int>(random.next() % 100)) + "." +
              fourDigits(v.index);
    const City& city = kCities[random.next() % std::size(kCities)];
    const Usage& usage = kUsages[random.next() % std::size(kUsages)];
    v.region = city.name;
    v.usage = usage.name;
    v.vehicleId =
        std::string("VLT-EV-") + static_cast<char>('A' + v.group - 1) + "-" + fourDigits(v.index);
    v.profile.centreLat = city.lat;
    v.profile.centreLon = city.lon;
    v.profile.tripsPerDay = usage.tripsPerDay;
    fleet.push_back(v);
  }
  return fleet;
}

std::string monthFolderName(int month) {
  return std::to_string(monthYear(month)) + "-" + twoDigits(monthOfYear(month));
}

std::string logBaseName(const FleetVehicle& vehicle, int month) {
  std::string name = "V";
  name += fourDigits(vehicle.index);
  name += '_';
  name += std::to_string(monthYear(month));
  name += twoDigits(monthOfYear(month));
  return name;
}

int groupCount(const std::vector<FleetVehicle>& fleet) {
  return std::min(static_cast<int>(fleet.size()), kGroups);
}

core::LineList indexFileLines(const std::vector<FleetVehicle>& fleet) {
  core::LineList lines;
  for (const FleetVehicle& v : fleet) {
    // Fields are joined with commas and no quoting; the region and usage names hold no commas.
    lines.append(std::to_string(v.index) + "," + v.carNo + "," + v.region + "," + v.usage);
  }
  return lines;
}

core::LineList groupListLines(const std::vector<FleetVehicle>& fleet, int group, int month) {
  core::LineList lines;
  for (const FleetVehicle& v : fleet) {
    // Bare base names without ".csv", relative to the month folder the list is saved in.
    if (v.group == group) lines.append(logBaseName(v, month));
  }
  return lines;
}

core::LineList collectionListLines(int groups, int months) {
  core::LineList lines;
  for (int m = 0; m < months; ++m) {
    for (int g = 1; g <= groups; ++g) {
      // Month-major order: two months and two groups give 2021-01/Idata_1_List.csv,
      // 2021-01/Idata_2_List.csv, 2021-02/Idata_1_List.csv, 2021-02/Idata_2_List.csv.
      lines.append(monthFolderName(m) + "/Idata_" + std::to_string(g) + "_List.csv");
    }
  }
  return lines;
}

core::LineList studyGroupListLines(const std::vector<FleetVehicle>& fleet, int group, int months) {
  core::LineList lines;
  for (int m = 0; m < months; ++m) {
    for (const FleetVehicle& v : fleet) {
      // Also month-major, with paths relative to the top folder where this list is saved.
      if (v.group == group) lines.append(monthFolderName(m) + "/" + logBaseName(v, m));
    }
  }
  return lines;
}

core::LineList mergeListLines(int groups) {
  // Line i stands for group i + 1, whose result is rebuilt from the group
  // list in the folder of the file the line names: the study-wide group
  // lists beside the merge list, so the merged table holds every month.
  core::LineList lines;
  for (int g = 1; g <= groups; ++g) {
    lines.append("Idata_" + std::to_string(g) + "_List_Result.txt");
  }
  return lines;
}

core::LineList settingsLines() {
  core::LineList lines;
  lines.append("; Map settings of the demo fleet: the local stand-in map server.");
  lines.append("[Map]");
  lines.append("SdkHost=localhost:8000");
  lines.append("AppKey=00000000000000000000000000000000");
  lines.append("ServerUrl=http://localhost:8000/Map/");
  return lines;
}

void writeDataSet(const DataSetOptions& options, core::ProgressSink& progress) {
  // The fleet is built and all three ranges are checked before anything touches the disk, so bad
  // options leave no files behind.
  std::vector<FleetVehicle> fleet = makeFleet(options.vehicles, options.seed);
  checkRange("The number of months", options.months, 1, 120);
  checkRange("The number of days", options.days, 1, 31);
  std::filesystem::path folder(options.folder);
  makeFolder(folder);
  indexFileLines(fleet).saveToFile((folder / "Index_ID_Num_ANSI.txt").string());
  // Each month is reported only after all its logs are written. A failure in a later month leaves
  // the earlier month folders in place.
  for (int m = 0; m < options.months; ++m) {
    writeMonth(options, fleet, m);
    progress.line(monthFolderName(m) + ": " + std::to_string(fleet.size()) + " vehicle logs of " +
                  std::to_string(options.days) + " days");
  }
  int groups = groupCount(fleet);
  for (int g = 1; g <= groups; ++g) {
    // Written after the month loop, once every log these lists name exists.
    studyGroupListLines(fleet, g, options.months)
        .saveToFile((folder / ("Idata_" + std::to_string(g) + "_List.csv")).string());
  }
  collectionListLines(groups, options.months).saveToFile((folder / "Auto_Collect.txt").string());
  mergeListLines(groups).saveToFile((folder / "Result_Merge.txt").string());
  settingsLines().saveToFile((folder / "Voltaryn.ini").string());
  progress.line("Demo fleet written to " + folder.string());
}

}  // namespace demo
