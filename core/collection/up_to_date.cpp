#include "core/collection/up_to_date.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/collection/log_analysis.h"
#include "core/error.h"
#include "core/maps/day_record_fields.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"

namespace core {
namespace {

// "<size> <modification time in ns>", or "-" for a missing file.
std::string identityOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return "-";
  const std::int64_t ns =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return std::to_string(info.st_size) + " " + std::to_string(ns);
}

bool modifiedAt(const std::string& path, timespec& at) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  at = info.st_mtim;
  return true;
}

bool notOlder(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

std::string exactReal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// FNV-1a, so that the stamp does not hold the map key itself.
std::string fingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The files the ticked steps write, pages included.
std::vector<std::string> outputsOf(const std::string& fn, const AnalysisSettings& settings) {
  const std::string base = withoutLastFourCharacters(fn);
  std::vector<std::string> outputs;
  if (settings.gpsFile) outputs.push_back(base + "_GPS.csv");
  if (settings.outFile) outputs.push_back(base + "_Out.txt");
  if (settings.mapFile) {
    for (std::string& page : mapPagesOf(fn)) outputs.push_back(std::move(page));
  }
  return outputs;
}

}  // namespace

std::vector<std::string> mapPagesOf(const std::string& fn) {
  const std::string out = withoutLastFourCharacters(fn) + "_Out.txt";
  std::vector<std::string> pages;
  if (!fileExists(out)) return pages;
  LineList days;
  try {
    days.loadFromFile(out);
  } catch (const Error&) {
    return pages;
  }
  const std::string folder = folderOf(fn);
  DayRecordFields record;
  for (std::size_t i = 1; i < days.count(); ++i) {
    record.split(days[i]);
    if (record.count() < 3 || record.at(1).empty()) continue;  // the map step writes no page
    pages.push_back(folder + "Map_" + std::string(record.at(1)) + "_" + std::string(record.at(2)) +
                    ".html");
  }
  return pages;
}

std::string stampPathOf(const std::string& fn) {
  return withoutLastFourCharacters(fn) + "_Done.txt";
}

std::string stampText(const StampInputs& in, const AnalysisSettings& settings) {
  std::string text = "voltaryn run stamp 1\n";
  text += "log " + identityOf(in.log) + "\n";
  text += "index " + identityOf(in.indexFile) + "\n";
  text += "steps";
  if (settings.gpsFile) text += " gps";
  if (settings.outFile) text += " out";
  if (settings.mapFile) text += " map";
  text += "\n";
  if (settings.outFile) {
    text += "minspeed " + exactReal(settings.summary.minSpeed) + "\n";
    text += "item " + in.itemText + "\n";
  }
  if (settings.mapFile) {
    text += "mapspeed " + exactReal(settings.mapMinSpeed) + "\n";
    text += "settings " + identityOf(in.settingsFile) + "\n";
    text += "library " + fingerprint(settings.map.sdkHost + "\n" + settings.map.appKey) + "\n";
  }
  return text;
}

bool isUpToDate(const StampInputs& in, const AnalysisSettings& settings) {
  const std::string stampPath = stampPathOf(in.log);
  if (!fileExists(stampPath)) return false;
  std::string recorded;
  {
    std::FILE* file = std::fopen(stampPath.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) recorded.append(buffer, n);
    std::fclose(file);
  }
  if (recorded != stampText(in, settings)) return false;
  timespec log{}, index{};
  if (!modifiedAt(in.log, log)) return false;
  const bool haveIndex = modifiedAt(in.indexFile, index);
  for (const std::string& output : outputsOf(in.log, settings)) {
    timespec made{};
    if (!modifiedAt(output, made) || !notOlder(made, log)) return false;
    if (haveIndex && !notOlder(made, index)) return false;
  }
  return true;
}

void writeStamp(const StampInputs& in, const AnalysisSettings& settings) {
  StagedFile stamp(stampPathOf(in.log));
  stamp.append(stampText(in, settings));
  stamp.commit();
}

void removeStamp(const std::string& fn) { ::unlink(stampPathOf(fn).c_str()); }

}  // namespace core
