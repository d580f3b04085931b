#include "core/collection/up_to_date.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/collection/steps.h"
#include "core/error.h"
#include "core/records/file_names.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/values/parse.h"
#include "core/vehicles/vehicle_index.h"

namespace core {
namespace {

bool modifiedAt(const std::string& path, timespec& at) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  at = info.st_mtim;
  return true;
}

bool notOlder(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// The files the ticked steps write, pages included.
std::vector<std::string> outputsOf(const std::string& fn, const AnalysisSettings& settings) {
  std::vector<std::string> outputs;
  for (const LogStep& step : logSteps()) {
    if (!settings.steps.has(step)) continue;
    for (std::string& output : step.outputs(fn)) outputs.push_back(std::move(output));
  }
  return outputs;
}

constexpr std::string_view kFirstLine = "voltaryn run stamp 2\n";
constexpr std::string_view kVehicle = "vehicle ";

// The index numbers of the "vehicle" lines of a stamp; false when one does
// not read as a number.
bool vehiclesNamed(std::string_view stamp, std::set<int>& vehicles) {
  while (!stamp.empty()) {
    const std::size_t end = stamp.find('\n');
    const std::string_view line = stamp.substr(0, end);
    stamp = end == std::string_view::npos ? std::string_view() : stamp.substr(end + 1);
    if (!line.starts_with(kVehicle)) continue;
    const std::string_view rest = line.substr(kVehicle.size());
    try {
      vehicles.insert(parseInt(rest.substr(0, rest.find(' '))));
    } catch (const Error&) {
      return false;
    }
  }
  return true;
}

std::string readStamp(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

std::string stampPathOf(const std::string& fn) {
  return withoutLastFourCharacters(fn) + "_Done.txt";
}

std::string stampText(const StampInputs& in, const AnalysisSettings& settings,
                      const VehicleIndex& index, const std::set<int>& vehicles) {
  std::string text(kFirstLine);
  text += "log " + stampIdentity(in.log) + "\n";
  text += "steps";
  for (const LogStep& step : logSteps()) {
    if (settings.steps.has(step)) text += std::string(" ") + step.name;
  }
  text += "\n";
  // The index holds no comma in its texts, so the three stay apart.
  for (int n : vehicles) {
    text += std::string(kVehicle) + std::to_string(n) + " ";
    text += index.carNoOf(n);
    text += ",";
    text += index.regionOf(n);
    text += ",";
    text += index.usageOf(n);
    text += "\n";
  }
  for (const LogStep& step : logSteps()) {
    if (settings.steps.has(step)) step.stampLines(in, settings, text);
  }
  return text;
}

bool isUpToDate(const StampInputs& in, const AnalysisSettings& settings,
                const VehicleIndex& index) {
  const std::string stampPath = stampPathOf(in.log);
  if (!fileExists(stampPath)) return false;
  const std::string recorded = readStamp(stampPath);
  // A stamp of another format, an earlier one included, is never current.
  if (!recorded.starts_with(kFirstLine)) return false;
  std::set<int> vehicles;
  if (!vehiclesNamed(recorded, vehicles)) return false;
  if (recorded != stampText(in, settings, index, vehicles)) return false;
  timespec log{};
  if (!modifiedAt(in.log, log)) return false;
  for (const std::string& output : outputsOf(in.log, settings)) {
    timespec made{};
    if (!modifiedAt(output, made) || !notOlder(made, log)) return false;
  }
  return true;
}

void writeStamp(const StampInputs& in, const AnalysisSettings& settings, const VehicleIndex& index,
                const std::set<int>& vehicles) {
  StagedFile stamp(stampPathOf(in.log));
  stamp.append(stampText(in, settings, index, vehicles));
  stamp.commit();
}

void removeStamp(const std::string& fn) { ::unlink(stampPathOf(fn).c_str()); }

}  // namespace core
